/*
 * Checks in tables how ADO.NET-style connection strings are parsed and translated into ODBC
 * strings for FreeTDS and for Microsoft's ODBC driver. It also checks that server messages lose
 * their driver tags and that the MSSQL statements quote names or take them as parameters.
 */
#include "agent/connection_string.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "agent/providers/odbc/odbc_connection.h"
#include "agent/providers/odbc/odbc_connection_string.h"
#include "util/error.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

struct TranslationCase {
    // The ADO.NET-style input.
    std::string adoNet;
    // The ODBC driver name the translation targets.
    std::string driver;
    // The expected ODBC connection string.
    std::string odbc;
};

TEST(OdbcConnectionString, TranslatesTheAdoNetKeywords) {
    // For FreeTDS, host,port is split into Server and Port, and
    // ClientCharset=UTF-8;TDS_Version=7.4 is appended. For ODBC Driver 18, "tcp:" is dropped and
    // host,port stays together. ".\" and "(local)" become localhost, SSPI becomes
    // Trusted_Connection=Yes, a false Integrated Security is left out, and keys such as
    // AttachDbFilename are dropped. Doubled double quotes in a quoted value reduce to one quote.
    const std::vector<TranslationCase> cases = {
        {"Data Source=db1,1444;Initial Catalog=Sales;User ID=sa;Password=p;", "FreeTDS",
         "Driver=FreeTDS;Server=db1;Port=1444;Database=Sales;UID=sa;PWD=p;ClientCharset=UTF-8;TDS_Version=7."
         "4"},
        {"data source=.\\SQLEXPRESS;initial catalog=x;uid=u;pwd=p", "FreeTDS",
         "Driver=FreeTDS;Server=localhost\\SQLEXPRESS;Database=x;UID=u;PWD=p;ClientCharset=UTF-8;TDS_Version="
         "7.4"},
        {"Server=tcp:host.example,1433;Database=d;Integrated Security=SSPI;MultipleActiveResultSets=True",
         "ODBC Driver 18 for SQL Server",
         "Driver=ODBC Driver 18 for SQL Server;Server=host.example,1433;Database=d;Trusted_Connection=Yes;"
         "MARS_Connection=Yes"},
        {"Data Source=(local);Integrated Security=false;Encrypt=true;Application Name=Tessix", "FreeTDS",
         "Driver=FreeTDS;Server=localhost;Encryption=require;APP=Tessix;ClientCharset=UTF-8;TDS_Version=7.4"},
        // Values that would end or open an ODBC value are braced; FreeTDS reads "}" inside braces as it is.
        {"Data Source=h;User ID=u;Password='a;b}c'", "FreeTDS",
         "Driver=FreeTDS;Server=h;UID=u;PWD={a;b}c};ClientCharset=UTF-8;TDS_Version=7.4"},
        {"Data Source=h;User ID=u;Password='a;b}c'", "ODBC Driver 18 for SQL Server",
         "Driver=ODBC Driver 18 for SQL Server;Server=h;UID=u;PWD={a;b}}c}"},
        {"Data Source=h;Password=\"say \"\"hi\"\"\";AttachDbFilename=|DataDirectory|\\x.mdf", "FreeTDS",
         "Driver=FreeTDS;Server=h;PWD=say \"hi\";ClientCharset=UTF-8;TDS_Version=7.4"},
    };
    // The ADO.NET input is printed with any failure.
    for (const TranslationCase& c : cases)
        EXPECT_EQ(translateConnectionString(c.adoNet, c.driver).connectionString, c.odbc) << c.adoNet;
}

TEST(OdbcConnectionString, FreeTdsCannotReadABraceBeforeASemicolon) {
    // For FreeTDS, "}" directly before ";" inside braces would end the value, so translation
    // throws. With its second argument false, `odbcValue` doubles the "}" instead.
    EXPECT_THROW(translateConnectionString("Data Source=h;Password='a};b'", "FreeTDS"), Error);
    EXPECT_EQ(odbcValue("a};b", false), "{a}};b}");
}

TEST(OdbcConnectionString, ConnectTimeoutBecomesTheLoginTimeout) {
    EXPECT_EQ(translateConnectionString("Data Source=h;Connect Timeout=7", "FreeTDS").loginTimeoutSeconds, 7);
    // Without Connect Timeout the login timeout is 15 seconds.
    EXPECT_EQ(translateConnectionString("Data Source=h", "FreeTDS").loginTimeoutSeconds, 15);
}

TEST(ConnectionStrings, QuotedValuesAndCaseInsensitiveKeys) {
    // Blanks around keys and values are trimmed, a quoted value may hold ";", and a value keeps
    // every "=" after the first.
    ConnectionStringEntries entries = parseConnectionString(" Data Source = 'C:\\a;b.sdf' ; Password=x=y;");
    EXPECT_EQ(connectionStringValue(entries, {"data source"}), "C:\\a;b.sdf");
    EXPECT_EQ(connectionStringValue(entries, {"PASSWORD"}), "x=y");
    // An absent key gives no value at all, not an empty text.
    EXPECT_FALSE(connectionStringValue(entries, {"uid"}).has_value());
}

TEST(OdbcMessages, ServerTextLosesTheDriverTags) {
    // All leading bracketed tags are removed, and text without tags is returned unchanged.
    EXPECT_EQ(serverMessageOf("[unixODBC][FreeTDS][SQL Server]Invalid object name 'x'."),
              "Invalid object name 'x'.");
    EXPECT_EQ(serverMessageOf("plain"), "plain");
}

TEST(MssqlStatements, NamesAreQuotedOrPassedAsParameters) {
    // A "]" inside a name is doubled within the brackets.
    EXPECT_EQ(mssql::quoteIdentifier("Order]s"), "[Order]]s]");
    EXPECT_EQ(mssql::rowCount("a'b]"), "select count(*) from [a'b]]]");
    // These catalog statements must take names as "?" parameters and never as "{0}" text
    // placeholders.
    for (std::string_view statement :
         {mssql::kPrimaryKeys, mssql::kHelpText, mssql::kHelp, mssql::kHelpDb, mssql::kColumns}) {
        EXPECT_NE(statement.find('?'), std::string_view::npos) << statement;
        EXPECT_EQ(statement.find("{0}"), std::string_view::npos) << statement;
    }
    EXPECT_NE(
        mssql::kColumns.find("WHERE (t.status=0 or t.xtype=189) and s.name = ? ORDER BY tablename, c.colid"),
        std::string_view::npos);
}

} // namespace
} // namespace tessix

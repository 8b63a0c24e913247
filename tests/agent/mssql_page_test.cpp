/*
 * Tests the agent's SQL Server page against the scripted TDS server. Each test scripts the
 * statements the server answers, posts one mode through the fixture, and checks reply sections,
 * raw reply text and the server's log. The tests cover rendering of several result sets, quoting
 * in ADO.NET connection strings, long UTF-16 text, type names and sizes, batches with empty update
 * counts, command splitting in exec_sql, and catalog queries whose names travel only as
 * parameters.
 */
#include "agent/agent_client.h"
#include "agent/agent_process.h"
#include "agent/mssql_page_fixture.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "agent/tds_server_process.h"
#include "protocol/reply_sections.h"
#include "protocol/scramble.h"
#include "util/strings.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tessix::test {
namespace {

TEST_F(MssqlPage, OpenSqlWritesEveryResultSetOfTheBatch) {
    // One batch answered with a result set, an info message and a second result set. Only the two
    // result sets become tables.
    start(R"([{"sql": "select 1 as a; select 2", "results": [
        {"columns": [{"name": "a", "type": "int"}, {"name": "b", "type": "nvarchar", "size": 10}],
         "rows": [[1, "x<y"], [null, null]]},
        {"info": "a message"},
        {"columns": [{"name": "", "type": "bigint"}], "rows": [[2]]}]}])");
    AgentReply reply = post("open_sql", "select 1 as a; select 2");
    ASSERT_EQ(reply.status, 200) << reply.text << m_server->log();
    // The version and database name come from the scripted server's login. The database section
    // ends with "\r\n<br>".
    EXPECT_EQ(getReplySection(reply.text, "sql server version"), "16.00.4096");
    EXPECT_EQ(getReplySection(reply.text, "database"), "tessix\r\n<br>");
    // A row of nulls is rendered as empty cells.
    EXPECT_EQ(
        getReplySection(reply.text, "table1"),
        "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>a:int:4<td>b:nvarchar:10<tr><td>1<td>1<td>x&lt;y"
        "<tr><td>2<td><td></table>");
    // The unnamed bigint column is named computed_1 and given size 8.
    EXPECT_EQ(getReplySection(reply.text, "table2"),
              "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>computed_1:bigint:8<tr><td>1<td>2</table>");
    // The login uses the user, password and catalog from the default connection string.
    EXPECT_NE(m_server->log().find("login: user=sa password=secret database=tessix"), std::string::npos);
}

TEST_F(MssqlPage, CredentialsWithBracesSemicolonsEqualsAndBlanksLogIn) {
    start("[]");
    struct Case {
        std::string adoNet;
        std::string login;
    };
    // Quoted values keep "}", ";", "=" and inner blanks. Unquoted braces pass through as they are,
    // and '{p}}' keeps both closing braces.
    const std::vector<Case> cases = {
        {"User ID='us}er';Password='p;w}d=x';Initial Catalog='d}b'",
         "user=us}er password=p;w}d=x database=d}b"},
        {"User ID=' a b ';Password='}';Initial Catalog='x=y'", "user= a b  password=} database=x=y"},
        {"User ID={u};Password='{p}}';Initial Catalog=db", "user={u} password={p}} database=db"},
    };
    for (const Case& c : cases) {
        std::string connection = "Data Source=127.0.0.1," + std::to_string(m_server->port()) + ";" + c.adoNet;
        postAs(connection, "open_sql", "select 1");
        // Each logged login line ends with a newline, so the match covers the whole value and not
        // just its start.
        EXPECT_NE(m_server->log().find("login: " + c.login + "\n"), std::string::npos) << c.adoNet << "\n"
                                                                                       << m_server->log();
    }
}

TEST_F(MssqlPage, LongUnicodeTextsKeepCharactersOutsideTheBasicPlane) {
    // 5000 pairs: the driver's pieces of 4095 UTF-16 units end inside a pair.
    std::string faces;
    // Each character is two UTF-16 units, 10000 in all. The first 4095-unit piece ends on unit
    // 4094, the high half of pair 2048.
    for (int i = 0; i < 5000; ++i)
        faces += "\U0001F600";
    start(R"([{"sql": "select notes", "results": [{"columns": [
        {"name": "a", "type": "nvarchar", "size": -1}, {"name": "b", "type": "ntext"}],
        "rows": [[")" +
          faces + R"(", ")" + faces + R"("]]}]}])");
    AgentReply reply = post("open_sql", "select notes");
    // Both columns must come back unchanged at the end of the table, so only the tail is compared.
    std::string row = "<tr><td>1<td>" + faces + "<td>" + faces + "</table>";
    std::string table = getReplySection(reply.text, "table1");
    // Checked first so that the substr below cannot run past the start of the table.
    ASSERT_GE(table.size(), row.size()) << reply.text.substr(0, 500);
    EXPECT_TRUE(table.substr(table.size() - row.size()) == row);
}

TEST_F(MssqlPage, TypesAreNamedAndSizedAsTheServerHasThemAndFloatsAreShortest) {
    start(R"([{"sql": "select types", "results": [{"columns": [
        {"name": "sm", "type": "smallmoney"}, {"name": "m", "type": "money"},
        {"name": "sd", "type": "smalldatetime"}, {"name": "d2", "type": "datetime2", "scale": 7},
        {"name": "d", "type": "date"}, {"name": "t", "type": "time", "scale": 7},
        {"name": "dto", "type": "datetimeoffset", "scale": 7}, {"name": "nt", "type": "ntext"},
        {"name": "f", "type": "float"}, {"name": "r", "type": "real"}, {"name": "n", "type": "decimal",
        "precision": 18, "scale": 2}],
        "rows": [[1.5, 2.25, "2024-01-02 03:04:00", "2024-01-02 03:04:05.1234567", "2024-01-02",
                  "03:04:05.1234567", "2024-01-02 03:04:05.1234567+02:00", "x", 3.14, 3.14, "12.50"],
                 [null, null, null, null, null, null, null, null, 0.1, 1e-10, null]]}]}])");
    AgentReply reply = post("open_sql", "select types");
    std::string table = getReplySection(reply.text, "table1");
    // Only the header is compared, up to the first data row.
    EXPECT_EQ(
        table.substr(0, table.find("<tr><td>1<td>")),
        "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>sm:smallmoney:4<td>m:money:8<td>sd:smalldatetime:4"
        "<td>d2:datetime2:8<td>d:date:3<td>t:time:5<td>dto:datetimeoffset:10<td>nt:ntext:1073741823"
        "<td>f:float:8<td>r:real:4<td>n:decimal:17")
        << reply.text;
    // Both float and real print 3.14 rather than a longer expansion, and the decimal keeps its
    // trailing zero as 12.50.
    EXPECT_NE(table.find("<td>3.14<td>3.14<td>12.50"), std::string::npos) << table;
    EXPECT_NE(table.find("<td>0.1<td>1e-10<td></table>"), std::string::npos) << table;
}

TEST_F(MssqlPage, ABatchReadsOnPastAnUpdateThatChangedNoRow) {
    // {"done": 0} is an update that changed no row. The agent must read past it to reach the
    // select, and to reach the error in the second batch.
    start(R"([{"sql": "update t set a = 1 where 1 = 0; select 5", "results": [{"done": 0},
                {"columns": [{"name": "x", "type": "int"}], "rows": [[5]]}]},
              {"sql": "update t set a = 1 where 1 = 0; select * from nowhere", "results": [{"done": 0},
                {"error": "Invalid object name 'nowhere'.", "number": 208}]}])");
    EXPECT_EQ(getReplySection(post("open_sql", "update t set a = 1 where 1 = 0; select 5").text, "table1"),
              "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>x:int:4<tr><td>1<td>5</table>");
    EXPECT_EQ(post("exec_sql", "update t set a = 1 where 1 = 0; select * from nowhere")
                  .text.rfind("error: Invalid object name 'nowhere'.", 0),
              0u);
}

TEST_F(MssqlPage, ExecSqlRunsEachCommandAndStopsAtTheFirstError) {
    // One scripted insert answers every insert sent, while the drop is answered with an error.
    start(R"js([{"sql": "insert into t values (1)", "results": [{"done": 1}]},
                {"sql": "drop table nowhere", "results": [{"error": "Cannot drop the table 'nowhere'.",
                                                           "number": 3701}]}])js");
    AgentReply good = post("exec_sql", "insert into t values (1)--new command\ninsert into t values (1)");
    EXPECT_EQ(good.text.find("error"), std::string::npos) << good.text;
    // The drop fails first, so the insert after it must not be sent.
    AgentReply bad = post("exec_sql", "drop table nowhere--new command\ninsert into t values (1)");
    EXPECT_EQ(bad.text.rfind("error: Cannot drop the table 'nowhere'.", 0), 0u) << bad.text;
    std::string log = m_server->log();
    std::size_t inserts = 0;
    // Two inserts come from the good post and none from the bad one, which makes 2 in all.
    for (std::size_t at = log.find("batch: insert"); at != std::string::npos;
         at = log.find("batch: insert", at + 1))
        ++inserts;
    EXPECT_EQ(inserts, 2u) << log;
}

TEST_F(MssqlPage, SchemaModesReadTheCatalogThroughParameters) {
    // The catalog statements are scripted with the parameter "orders", so the bracketed "[orders]"
    // must arrive unbracketed. Rows whose def_text is no_def give no DEF field, and c_isnullable 0
    // gives REQ.
    start(R"js([{"sql": ")js" + std::string(mssql::kPrimaryKeys) + R"js(", "params": ["orders"], "results": [
                  {"columns": [{"name": "column_name", "type": "nvarchar", "size": 128}], "rows": [["ID"]]}]},
                {"sql": ")js" +
          std::string(mssql::kColumns) + R"js(", "params": ["orders"], "results": [
                  {"columns": [{"name": "columnname", "type": "nvarchar", "size": 128},
                               {"name": "columntype", "type": "nvarchar", "size": 128},
                               {"name": "columnsize", "type": "int"}, {"name": "prec", "type": "smallint"},
                               {"name": "scale", "type": "int"}, {"name": "c_isnullable", "type": "int"},
                               {"name": "is_identity", "type": "int"},
                               {"name": "def_text", "type": "nvarchar", "size": 4000}],
                   "rows": [["id", "int", 10, 10, 0, 0, 1, "no_def"],
                            ["name", "nvarchar", 20, 20, null, 0, 0, "('a:b')"],
                            ["price", "decimal", 18, 18, 2, 1, 0, "no_def"]]}]},
                {"sql": ")js" +
          std::string(mssql::kHelpText) + R"js(", "params": ["dbo.f"], "results": [
                  {"columns": [{"name": "Text", "type": "nvarchar", "size": 255}],
                   "rows": [["CREATE FUNCTION [dbo].[f](@p [int])\r\n"], ["RETURNS int AS BEGIN RETURN @p END"]]}]}
               ])js");
    EXPECT_EQ(getReplySection(postField("get_table_schema2", "table_name", "[orders]").text, "table1"),
              "id:int:REQ:IDENT:PK\tname:nvarchar:20:REQ:DEF=('a[colon]b')\tprice:decimal:18:2")
        << m_server->log();
    std::string text = postField("get_object_text", "object_name", "dbo.f").text;
    // The helptext rows are joined as given, with the first row keeping its own CRLF.
    EXPECT_NE(text.find("\r\nCREATE FUNCTION [dbo].[f](@p [int])\r\nRETURNS int AS BEGIN RETURN @p END"),
              std::string::npos)
        << text << m_server->log();
}

TEST_F(MssqlPage, GetObjectTextSendsTheNameOnlyAsAParameter) {
    // The name carries a bracket, a quote and the script separator: pasted into the statement, any of them
    // would end the name early or start a statement of its own.
    const std::string name = "dbo.it's]--new command\r\ndrop table t";
    // The server answers only when the name arrives exactly as given, as a parameter.
    start(R"js([{"sql": ")js" + std::string(mssql::kHelpText) +
          R"js(", "params": ["dbo.it's]--new command\r\ndrop table t"],
                 "results": [{"columns": [{"name": "Text", "type": "nvarchar", "size": 255}],
                              "rows": [["CREATE VIEW odd AS SELECT 1 AS one"]]}]}])js");
    std::string text = postField("get_object_text", "object_name", name).text;
    EXPECT_NE(text.find("AS SELECT 1 AS one"), std::string::npos) << text << m_server->log();
    // Every line of the log is one statement the server got: the name stands in none but the call's.
    const std::string log = m_server->log();
    // Counts log lines that mention the name: exactly one is expected, and it must be the rpc
    // call.
    std::size_t lines = 0;
    for (const std::string& line : split(log, '\n')) {
        if (line.find("it's") == std::string::npos)
            continue;
        ++lines;
        EXPECT_TRUE(line.starts_with("rpc: ")) << line;
    }
    EXPECT_EQ(lines, 1u) << log;
}

TEST_F(MssqlPage, ADefinitionIsLongByItsCharactersNotItsBytes) {
    // 3000 characters, 6000 bytes in UTF-8: short enough to be taken as the information view has it.
    std::string accents;
    for (int i = 0; i < 2970; ++i)
        accents += "\u00e9";
    // The definition is 25 + 2970 + 3 = 2998 characters but 5968 bytes. It fits the 4000-character
    // column only when counted in characters.
    std::string definition = "CREATE VIEW v AS select '" + accents + "' x";
    auto statement = [](std::string_view sql, const std::string& columns, const std::string& rows) {
        return R"({"sql": ")" + std::string(sql) + R"(", "results": [{"columns": )" + columns +
               R"(, "rows": )" + rows + "}]}";
    };
    std::string name = R"({"name": "name", "type": "nvarchar", "size": 128})";
    // Answers the catalog statements that get_db_schema sends; only the views query returns a row.
    start("[" + statement(mssql::kHelpDb, R"([{"name": "status", "type": "nvarchar", "size": 100}])", "[]") +
          "," +
          statement(mssql::kUser, R"([{"name": "", "type": "nvarchar", "size": 100}])",
                    R"js([["dbo (id=1)"]])js") +
          "," + statement(mssql::kSchemaTables, "[" + name + "]", "[]") + "," +
          statement(mssql::kViews,
                    R"([{"name": "TABLE_NAME", "type": "nvarchar", "size": 128},
                        {"name": "TABLE_SCHEMA", "type": "nvarchar", "size": 128},
                        {"name": "VIEW_DEFINITION", "type": "nvarchar", "size": 4000}])",
                    R"([["v", "dbo", ")" + definition + R"("]])") +
          "," + statement(mssql::kProcedures, "[" + name + "]", "[]") + "," +
          statement(mssql::kFunctions, "[" + name + "]", "[]") + "," +
          statement(mssql::kOtherObjects, "[" + name + "]", "[]") + "]");
    std::string text = postField("get_db_schema", "sql", "").text;
    // The view gets a header line, a rule of 60 '=' characters, and its definition with the name
    // written as [dbo].[v].
    EXPECT_NE(text.find("OBJECT: v TYPE: View OWNER: dbo\r\n" + std::string(60, '=') +
                        "\r\nCREATE VIEW [dbo].[v] AS select '" + accents + "' x\r\n"),
              std::string::npos)
        << text.substr(0, 2000) << m_server->log();
    // The definition from the information view is used as it is, so sp_helptext is never called.
    EXPECT_EQ(m_server->log().find("sp_helptext"), std::string::npos);
}

} // namespace
} // namespace tessix::test

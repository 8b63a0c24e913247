/*
 * Checks the mapping between type names and FieldKind. stringToDataType reads names from SQL,
 * local and .NET type tables; letter case matters only for System names, and an agent address can
 * change what "timestamp" means. The four dataTypeTo*String functions give each kind its name in
 * the program's own, SQL Server, MDB and XML tables. Kinds with no name throw Error with a message
 * naming the function. The last test checks that an own name reads back as the kind it came from.
 */
#include "table/type_names.h"
#include "table_test_support.h"
#include "util/error.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using K = FieldKind;

// Pairs a type name with the kind it must read as.
struct TypeNameCase {
    const char* name;
    FieldKind kind;
};

TEST(StringToDataType, MapsTheTypeNamesOfEveryAgentInTheirTableOrder) {
    // The tables are followed as they stand: "memo" gives String, "char" gives WideString,
    // "sqltimestamp" gives Integer and "money" gives Bcd. Any schema prefix before geography or
    // hierarchyid gives WideString. Names without the System prefix ignore letter case.
    const TypeNameCase cases[] = {
        {"int", K::Integer},
        {"INT", K::Integer},
        {"NVarChar", K::WideString},
        {"nvarchar", K::WideString},
        {"varchar", K::String},
        {"uniqueidentifier", K::String},
        {"bit", K::Boolean},
        {"datetime", K::DateTime},
        {"datetime2", K::DateTime},
        {"date", K::Date},
        {"time", K::Time},
        {"decimal", K::Bcd},
        {"numeric", K::Bcd},
        {"money", K::Bcd},
        {"smallmoney", K::Currency},
        {"float", K::Float},
        {"real", K::Float},
        {"bigint", K::LargeInt},
        {"tinyint", K::SmallInt},
        {"text", K::Memo},
        {"ntext", K::WideMemo},
        {"xml", K::WideMemo},
        {"varbinary", K::Blob},
        {"timestamp", K::Blob},
        {"datetimeoffset", K::WideString},
        {"char", K::WideString},
        {"memo", K::String},
        {"sqltimestamp", K::Integer},
        {"autoinc", K::AutoInc},
        {"String", K::WideString},
        {"sys.geography", K::WideString},
        {"x.HierarchyId", K::WideString},
        {"System.Int64", K::LargeInt},
        {"System.Byte[]", K::Blob},
        {"System.boolean", K::Boolean},
        {"System.Guid", K::String},
    };
    // The name is printed on failure to show which case broke.
    for (const TypeNameCase& c : cases)
        EXPECT_EQ(stringToDataType(c.name), c.kind) << c.name;
}

TEST(StringToDataType, TimestampIsADateTimeOnlyForPhpAgents) {
    // With the .php agent address as the second argument, "timestamp" reads as DateTime. With the
    // .aspx address it stays Blob, as it does with no address.
    EXPECT_EQ(stringToDataType("timestamp", "http://host/tessix.php"), K::DateTime);
    EXPECT_EQ(stringToDataType("timestamp", "http://host/Tessix.aspx"), K::Blob);
}

TEST(StringToDataType, SystemNamesAreCaseSensitiveAndUnknownNamesFail) {
    // "System.Int64" and "System.boolean" map, but these spellings throw: System names must match
    // their table entry letter for letter.
    EXPECT_THROW(stringToDataType("system.int64"), Error);
    EXPECT_THROW(stringToDataType("System.Boolean"), Error);
    try {
        stringToDataType("Geometry");
        FAIL();
    } catch (const Error& e) {
        // The message quotes the unknown name as given.
        EXPECT_STREQ(e.what(), "Unknown field type \"Geometry\" in function StringToDataType");
    }
}

struct KindNamesCase {
    FieldKind kind;
    const char* own;
    // A kind whose msSql is nullptr must throw from dataTypeToMsSqlString.
    const char* msSql; // nullptr: no name
    const char* mdb;
    const char* xml;
};

TEST(DataTypeNames, GiveEachKindItsNameInEveryTable) {
    // Several kinds share one name in a table. MDB gives "Number" to six kinds, XML gives "i4" to
    // SmallInt and Integer and "i8" to Word and LargeInt, and all three date kinds share
    // "dateTime".
    const KindNamesCase cases[] = {
        {K::String, "AnsiString", "varchar", "Text", "string.uni"},
        {K::SmallInt, "SmallInt", "smallint", "Number", "i4"},
        {K::Integer, "Integer", "int", "Number", "i4"},
        {K::Word, "Word", nullptr, "Number", "i8"},
        {K::Boolean, "boolean", "bit", "YesNo", "boolean"},
        {K::Float, "Float", "float", "Number", "r8"},
        {K::Currency, "Currency", "money", "Currency", "r8"},
        {K::Bcd, "BCD", "decimal", "Number", "fixed"},
        {K::Date, "Date", "date", "Date", "dateTime"},
        {K::Time, "Time", "time", "Time", "dateTime"},
        {K::DateTime, "DateTime", "datetime", "DateTime", "dateTime"},
        {K::Memo, "Text", "text", "Memo", "bin.hex.Text"},
        {K::WideString, "string", "nvarchar", "Text", "string.uni"},
        {K::LargeInt, "LargeInt", "bigint", "Number", "i8"},
        {K::WideMemo, "WideText", "ntext", "Memo", "bin.hex.WideText"},
    };
    for (const KindNamesCase& c : cases) {
        EXPECT_EQ(dataTypeToString(c.kind), c.own);
        // Word is the only case without a SQL Server name, so it takes the throwing branch.
        if (c.msSql)
            EXPECT_EQ(dataTypeToMsSqlString(c.kind), c.msSql);
        else
            EXPECT_THROW(dataTypeToMsSqlString(c.kind), Error);
        EXPECT_EQ(dataTypeToMdbString(c.kind), c.mdb);
        EXPECT_EQ(dataTypeToXmlString(c.kind), c.xml);
    }
}

TEST(DataTypeNames, KindsWithoutANameFailWithTheirFunctionsMessage) {
    // Each function's message names that function, which shows which table lacked the kind.
    EXPECT_EQ(errorMessageOf([] { dataTypeToString(K::Blob); }), "unknown field type in DataTypeToString");
    EXPECT_EQ(errorMessageOf([] { dataTypeToMsSqlString(K::Word); }),
              "unknown field type in DataTypeToMSSqlString");
    EXPECT_EQ(errorMessageOf([] { dataTypeToMdbString(K::AutoInc); }),
              "unknown field type in DataTypeToMDBString");
    EXPECT_EQ(errorMessageOf([] { dataTypeToXmlString(K::AutoInc); }),
              "unknown field type in DataTypeToXMLString");
    // Blob has no own name, yet the XML table gives it "string.uni", the same as String and
    // WideString.
    EXPECT_EQ(dataTypeToXmlString(K::Blob), "string.uni");
}

TEST(DataTypeNames, OwnNamesReadBackAsTheSameKindExceptAnsiString) {
    // Writing a kind as its own name and reading it back must give the same kind.
    for (FieldKind kind : {K::SmallInt, K::Integer, K::Word, K::Boolean, K::Float, K::Currency, K::Bcd,
                           K::Date, K::Time, K::DateTime, K::Memo, K::WideString, K::LargeInt, K::WideMemo})
        EXPECT_EQ(stringToDataType(dataTypeToString(kind)), kind) << dataTypeToString(kind);
    // String is written "AnsiString", which reads back as WideString, so it is checked apart from
    // the loop.
    EXPECT_EQ(stringToDataType(dataTypeToString(K::String)), K::WideString);
}

} // namespace
} // namespace tessix

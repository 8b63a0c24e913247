/*
 * Maps between field kinds and type names in both directions. stringToDataType tries a lower-cased
 * table first, then exact .NET names, then two substrings. The four dataTypeTo* functions share
 * one table of per-kind names. Their lookup, nameOf, picks a column of that table through a member
 * pointer and throws when the kind has no name there. Every table is searched linearly and in
 * order.
 */
#include "table/type_names.h"

#include "util/error.h"
#include "util/strings.h"

#include <array>

namespace tessix {

namespace {

// One name-to-kind pair. Several names can map to the same kind; for example "int" and "integer"
// both give integer.
struct TypeNameEntry {
    std::string_view name;
    FieldKind kind;
};

using K = FieldKind;

// The order matters: the first entry that matches wins, so a later duplicate never applies.
constexpr std::array kLowerCaseNames = std::to_array<TypeNameEntry>({
    {"ansistring", K::WideString},
    {"string", K::WideString},
    {"boolean", K::Boolean},
    {"memo", K::String},
    {"widememo", K::WideMemo},
    {"integer", K::Integer},
    {"bcd", K::Bcd},
    {"date", K::Date},
    {"time", K::Time},
    {"datetime", K::DateTime},
    {"currency", K::Currency},
    {"float", K::Float},
    {"smallint", K::SmallInt},
    {"word", K::Word},
    {"largeint", K::LargeInt},
    {"int", K::Integer},
    {"money", K::Bcd},
    {"bit", K::Boolean},
    {"numeric", K::Bcd},
    {"char", K::WideString},
    {"real", K::Float},
    {"text", K::Memo},
    {"widetext", K::WideMemo},
    {"blob", K::Blob},
    {"sqlbigint", K::LargeInt},
    {"sqlbinary", K::Blob},
    {"sqlimage", K::Blob},
    {"sqlsql_variant", K::Blob},
    {"sqlvarbinary", K::Blob},
    {"sqlbit", K::Boolean},
    {"sqlchar", K::String},
    {"sqluniqueidentifier", K::String},
    {"sqlvarchar", K::String},
    {"sqldatetime", K::DateTime},
    {"sqlsmalldatetime", K::DateTime},
    {"sqldecimal", K::Bcd},
    {"sqlfloat", K::Float},
    {"sqlreal", K::Float},
    {"sqlint", K::Integer},
    {"sqlmoney", K::Currency},
    {"sqlsmallmoney", K::Currency},
    {"sqlnchar", K::WideString},
    {"sqlnvarchar", K::WideString},
    {"sqlntext", K::WideMemo},
    {"sqltext", K::Memo},
    {"sqlsmallint", K::SmallInt},
    {"sqltinyint", K::SmallInt},
    {"sqltimestamp", K::Integer},
    {"bigint", K::LargeInt},
    {"binary", K::Blob},
    {"image", K::Blob},
    {"varbinary", K::Blob},
    {"sql_variant", K::Blob},
    {"decimal", K::Bcd},
    {"nchar", K::WideString},
    {"nvarchar", K::WideString},
    {"datetimeoffset", K::WideString},
    {"ntext", K::WideMemo},
    {"sqlxml", K::WideMemo},
    {"xml", K::WideMemo},
    {"datetime2", K::DateTime},
    {"smalldatetime", K::DateTime},
    {"smallmoney", K::Currency},
    {"timestamp", K::Blob}, // a date-time for ".php" agents, see stringToDataType
    {"tinyint", K::SmallInt},
    {"uniqueidentifier", K::String},
    {"varchar", K::String},
    {"autoinc", K::AutoInc},
});

// Names of the .NET type system, sent by other agents; compared exactly as received.
constexpr std::array kSystemNames = std::to_array<TypeNameEntry>({
    {"System.Int64", K::LargeInt},
    {"System.Int32", K::Integer},
    {"System.Int16", K::SmallInt},
    {"System.Byte", K::SmallInt},
    {"System.String", K::WideString},
    {"System.DateTime", K::DateTime},
    {"System.Byte[]", K::Blob},
    {"System.Decimal", K::Bcd},
    {"System.boolean", K::Boolean},
    {"System.Double", K::Float},
    {"System.Single", K::Float},
    {"System.Guid", K::String},
});

// The names of one kind in the DataTypeTo* tables; an empty name means the table has none.
struct KindNames {
    FieldKind kind;
    std::string_view own;
    std::string_view msSql;
    std::string_view mdb;
    std::string_view xml;
};

// SQL Server has no "currency" or "LargeInt" type; money and bigint are the types these kinds come from.
constexpr std::array kKindNames = std::to_array<KindNames>({
    {K::String, "AnsiString", "varchar", "Text", "string.uni"},
    {K::SmallInt, "SmallInt", "smallint", "Number", "i4"},
    {K::Integer, "Integer", "int", "Number", "i4"},
    {K::Word, "Word", "", "Number", "i8"},
    {K::Boolean, "boolean", "bit", "YesNo", "boolean"},
    {K::Float, "Float", "float", "Number", "r8"},
    {K::Currency, "Currency", "money", "Currency", "r8"},
    {K::Bcd, "BCD", "decimal", "Number", "fixed"},
    {K::Date, "Date", "date", "Date", "dateTime"},
    {K::Time, "Time", "time", "Time", "dateTime"},
    {K::DateTime, "DateTime", "datetime", "DateTime", "dateTime"},
    {K::AutoInc, "", "", "", ""},
    {K::Blob, "", "", "", "string.uni"},
    {K::Memo, "Text", "text", "Memo", "bin.hex.Text"},
    {K::WideString, "string", "nvarchar", "Text", "string.uni"},
    {K::LargeInt, "LargeInt", "bigint", "Number", "i8"},
    {K::WideMemo, "WideText", "ntext", "Memo", "bin.hex.WideText"},
});

// Scans kKindNames for the row of `kind` and returns its name from the column that `table` points
// to, such as &KindNames::msSql. An empty name counts as absent. For example, word with msSql
// finds "" and throws Error "unknown field type in DataTypeToMSSqlString". `function` appears only
// in that message.
std::string nameOf(FieldKind kind, std::string_view KindNames::*table, std::string_view function) {
    for (const KindNames& names : kKindNames) {
        if (names.kind == kind && !(names.*table).empty())
            return std::string(names.*table);
    }
    throw Error(unknownFieldTypeMessage(function));
}

} // namespace

FieldKind stringToDataType(std::string_view typeName, std::string_view agentUrl) {
    // Only the first table is compared with the lower-cased name, so "Integer" and "INTEGER" both
    // find the "integer" entry.
    const std::string lower = toLowerAscii(typeName);
    for (const TypeNameEntry& entry : kLowerCaseNames) {
        if (entry.name != lower)
            continue;
        // The agent URL matters only for this one name: with ".php" in it a timestamp is a
        // date-time, otherwise it is the table's blob.
        if (entry.name == "timestamp" && contains(agentUrl, ".php"))
            return K::DateTime;
        return entry.kind;
    }
    // Reached only when no lower-case entry matched. These entries keep their capitals and are
    // compared with the name as received, so "system.int64" finds nothing here.
    for (const TypeNameEntry& entry : kSystemNames) {
        if (entry.name == typeName)
            return entry.kind;
    }
    // Any name that contains ".geography" or ".hierarchyid", in any case, is taken as a wide
    // string.
    if (contains(lower, ".geography") || contains(lower, ".hierarchyid"))
        return K::WideString;
    // The message quotes the name as received, not the lower-cased form.
    throw Error("Unknown field type \"" + std::string(typeName) + "\" in function StringToDataType");
}

// The name for string is "AnsiString". Blob and auto-increment have empty names in this column, so
// they throw.
std::string dataTypeToString(FieldKind kind) {
    return nameOf(kind, &KindNames::own, "DataTypeToString");
}

std::string dataTypeToMsSqlString(FieldKind kind) {
    return nameOf(kind, &KindNames::msSql, "DataTypeToMSSqlString");
}

std::string dataTypeToMdbString(FieldKind kind) {
    return nameOf(kind, &KindNames::mdb, "DataTypeToMDBString");
}

// Blob has "string.uni" in this column, so here only auto-increment throws.
std::string dataTypeToXmlString(FieldKind kind) {
    return nameOf(kind, &KindNames::xml, "DataTypeToXMLString");
}

// nameOf also builds its message with this for every kind it cannot name.
std::string unknownFieldTypeMessage(std::string_view function) {
    return "unknown field type in " + std::string(function);
}

} // namespace tessix

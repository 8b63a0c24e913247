/*
 * Holds four fixed word tables for code completion in constant arrays and hands each out as a
 * read-only span over the whole array. The spans view static storage, so they stay valid for the
 * whole run and always cover the array's full size; nothing is built or copied at call time.
 * Callers read the entries in declaration order, so reordering an initializer changes the order
 * they are read in.
 */
#include "completion/word_lists.h"

#include <array>

namespace tessix {

namespace {

// A std::array's size must match its initializers: with more entries compilation fails, and with
// fewer the remaining slots become empty views, which would read as blank function lines. The 83
// counts every line, blank and "//" lines included. Some entries carry the call's parenthesis
// ("count(", "getdate()") while others are bare names, so one function can appear in both forms,
// as with "datediff(" and "datediff". "sin(" is listed twice, and "day", "month" and "year" appear
// both among the datediff part names and in the date group.
constexpr std::array<std::string_view, 83> kSqlFunctions = {"count(",
                                                            "max(",
                                                            "min(",
                                                            "avg(",
                                                            "sin(",
                                                            "getdate()",
                                                            "convert(",
                                                            "",
                                                            "//select datediff(second 1/1/1 getdate())",
                                                            "datediff(",
                                                            "second",
                                                            "minute",
                                                            "day",
                                                            "month",
                                                            "year",
                                                            "",
                                                            "sin(",
                                                            "cos(",
                                                            "tan(",
                                                            "asin(",
                                                            "acos(",
                                                            "atan(",
                                                            "",
                                                            "//String Functions",
                                                            "ascii",
                                                            "char",
                                                            "charindex",
                                                            "difference",
                                                            "left",
                                                            "len",
                                                            "lower",
                                                            "ltrim",
                                                            "nchar",
                                                            "patindex",
                                                            "replace",
                                                            "quotename",
                                                            "replicate",
                                                            "reverse",
                                                            "right",
                                                            "rtrim",
                                                            "soundex",
                                                            "space",
                                                            "str",
                                                            "stuff",
                                                            "substring",
                                                            "unicode",
                                                            "upper",
                                                            "",
                                                            "//DateTime Functions",
                                                            "dateadd",
                                                            "datediff",
                                                            "datename",
                                                            "datepart",
                                                            "day",
                                                            "getdate",
                                                            "month",
                                                            "year",
                                                            "getutcdate",
                                                            "",
                                                            "//Math Functions",
                                                            "abs",
                                                            "acos",
                                                            "asin",
                                                            "atan",
                                                            "atn2",
                                                            "ceiling",
                                                            "cos",
                                                            "cot",
                                                            "degrees",
                                                            "exp",
                                                            "floor",
                                                            "log",
                                                            "log10",
                                                            "pi",
                                                            "power",
                                                            "radians",
                                                            "rand",
                                                            "round",
                                                            "sign",
                                                            "sin",
                                                            "square",
                                                            "sqrt",
                                                            "tan"};

// Twenty-one entries. Multi-word entries keep a real blank, unlike the "#" spelling of the working
// copies. A bare word sits beside its longer forms ("delete" and "delete from", "create" and
// "create table"), so a prefix can match several entries.
constexpr std::array<std::string_view, 21> kBeginStatements = {
    "select",        "insert into", "update",         "delete", "delete from", "create",     "create table",
    "create view",   "create proc", "create trigger", "alter",  "alter table", "alter view", "alter proc",
    "alter trigger", "exec",        "truncate",       "drop",   "declare",     "set",        "use"};

// Twenty-six type names in alphabetical order; "char" and "nchar" are also in the function list,
// so the same word can come from two lists.
constexpr std::array<std::string_view, 26> kDataTypes = {"bigint",
                                                         "binary",
                                                         "bit",
                                                         "char",
                                                         "datetime",
                                                         "decimal",
                                                         "float",
                                                         "image",
                                                         "int",
                                                         "money",
                                                         "nchar",
                                                         "ntext",
                                                         "numeric",
                                                         "nvarchar",
                                                         "real",
                                                         "smalldatetime",
                                                         "smallint",
                                                         "smallmoney",
                                                         "sql_variant",
                                                         "text",
                                                         "timestamp",
                                                         "tinyint",
                                                         "uniqueidentifier",
                                                         "varbinary",
                                                         "varchar",
                                                         "xml"};

// Eleven phrases; "insert into", "delete from" and "create table" are also statement beginnings,
// so the same phrase is in two lists.
constexpr std::array<std::string_view, 11> kSpacedStatements = {
    "is null",  "is not null", "left join",   "right join",   "inner join", "group by",
    "order by", "insert into", "delete from", "create table", "not in"};

} // namespace

// The array converts implicitly to a span of all 83 entries; the views point into string literals,
// so a caller may keep a word past the call.
std::span<const std::string_view> sqlFunctions() {
    return kSqlFunctions;
}

// Spans all 21 beginnings in their listed order.
std::span<const std::string_view> beginStatements() {
    return kBeginStatements;
}

// Spans all 26 type names.
std::span<const std::string_view> dataTypes() {
    return kDataTypes;
}

// Spans all 11 phrases, their blanks still written as real blanks.
std::span<const std::string_view> spacedStatements() {
    return kSpacedStatements;
}

} // namespace tessix

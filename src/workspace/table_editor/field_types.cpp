/*
 * Offers the type names the table editor lists for each dialect, and completes a varchar type that
 * lacks a size.
 */
#include "workspace/table_editor/field_types.h"

#include "util/strings.h"

namespace tessix {

const std::vector<std::string>& fieldTypeList(SqlDialect dialect) {
    static const std::vector<std::string> sqlServer = {
        "bigint",        "binary(50)",     "bit",           "char(10)",      "datetime",
        "decimal(18,0)", "float",          "image",         "int",           "int identity",
        "money",         "nchar(10)",      "ntext",         "numeric(18,0)", "nvarchar(50)",
        "nvarchar(MAX)", "real",           "smalldatetime", "smallint",      "smallmoney",
        "sql_variant",   "text",           "timestamp",     "tinyint",       "uniqueidentifier",
        "varbinary(50)", "varbinary(MAX)", "varchar(50)",   "varchar(MAX)",  "xml"};
    static const std::vector<std::string> sqlite = {
        "bigint",    "blob",          "boolean",       "char(10)",
        "date",      "datetime",      "decimal(18,0)", "double",
        "float",     "int",           "integer",       "integer primary key autoincrement",
        "nchar(10)", "numeric(18,0)", "nvarchar(50)",  "real",
        "smallint",  "text",          "varchar(50)"};
    // Every dialect other than Sqlite gets the SQL Server list.
    return dialect == SqlDialect::Sqlite ? sqlite : sqlServer;
}

std::string withVarcharSize(std::string_view typeText) {
    // Returned unchanged when "varchar" does not appear in any letter case, or when both
    // parentheses are already there.
    if (!containsIgnoreCase(typeText, "varchar") || (contains(typeText, "(") && contains(typeText, ")")))
        return std::string(typeText);
    std::string size;
    // Every digit anywhere is collected: "NVARCHAR 100" gives "nvarchar(100)", and "varchar" alone
    // gives "varchar(50)".
    for (const char c : typeText)
        if (c >= '0' && c <= '9')
            size.push_back(c);
    if (size.empty())
        size = "50";
    // The result is rebuilt in lowercase, so the letter case as typed is not kept.
    const std::string lower = toLowerAscii(trim(typeText));
    if (startsWith(lower, "varchar"))
        return "varchar(" + size + ")";
    if (startsWith(lower, "nvarchar"))
        return "nvarchar(" + size + ")";
    // A type that contains "varchar" without starting with it, such as "longvarchar", comes back
    // as typed.
    return std::string(typeText);
}

} // namespace tessix

/*
 * Turns a column, or an extended schema item written as name:type:size..., into an SQL Server type
 * name for a CREATE TABLE statement. Both paths start from a bare type name and add a size, or a
 * precision and scale, in parentheses only for the char and decimal types. sizedType falls back to
 * MAX when the width is unset or the byte size passes the type's limit.
 */
#include "table/sql_types.h"

#include "table/type_names.h"
#include "util/strings.h"

namespace tessix {

namespace {

// The longest sizes SQL Server accepts for varchar and nvarchar before only MAX is left.
constexpr long long kLongestVarchar = 8000;
constexpr long long kLongestNvarchar = 4000;

// Example: nvarchar of width 1999 needs 2 x 2000 = 4000 bytes, which is within 4000 and stays
// sized; width 2000 needs 4002 and becomes (MAX).
std::string sizedType(const std::string& type, int width, long long size, long long longest) {
    if (width <= 0 || size > longest)
        return type + "(MAX)";
    return type + "(" + std::to_string(size) + ")";
}

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (equalsIgnoreCase(text, name))
            return true;
    }
    return false;
}

} // namespace

std::string sqlColumnType(const Column& column) {
    std::string type = dataTypeToMsSqlString(column.kind);
    switch (column.kind) {
    case FieldKind::String:
        return sizedType(type, column.width, column.width + 1LL, kLongestVarchar);
    case FieldKind::WideString:
        return sizedType(type, column.width, 2 * (column.width + 1LL), kLongestNvarchar);
    case FieldKind::Bcd:
        return type + "(" + std::to_string(column.precision) + "," + std::to_string(column.scale) + ")";
    default:
        return type;
    }
}

std::string schemaItemSqlType(std::string_view item) {
    std::vector<std::string_view> parts = splitView(item, ":");
    if (parts.size() < 2)
        return "";
    std::string type(trimView(parts[1]));
    if (isOneOf(type, {"varchar", "nvarchar", "char", "nchar"}) && parts.size() > 2)
        return type + "(" + std::string(trimView(parts[2])) + ")";
    if (isOneOf(type, {"decimal", "numeric"}) && parts.size() > 3)
        return type + "(" + std::string(trimView(parts[2])) + "," + std::string(trimView(parts[3])) + ")";
    return type;
}

} // namespace tessix

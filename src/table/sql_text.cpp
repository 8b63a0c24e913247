/*
 * Turns cell values into SQL literals and identifiers for generated scripts, and into the texts
 * used for display and comparison. Text literals and bracketed identifiers are both kept from
 * holding kNewCommandMarker: literals split it with a string concatenation, and names that contain
 * it are refused. sqlLiteral, cellDisplayText and comparisonText test the Value's alternatives in
 * a fixed order; sqlLiteral and comparisonText consult the column kind first.
 */
#include "table/sql_text.h"

#include "table/value_text.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/strings.h"

#include <array>

namespace tessix {

namespace {

bool isLongText(FieldKind kind) {
    return kind == FieldKind::Memo || kind == FieldKind::WideMemo;
}

// A missing string and a text made of one NUL character both become the empty literal '', so a
// NULL text cell is written as '', not null.
std::string textLiteral(const std::string* text, SqlDialect dialect) {
    if (!text || *text == std::string_view("\0", 1))
        return "''";
    return sqlTextLiteral(*text, dialect);
}

} // namespace

// Quotes are doubled before the marker is split, so the quotes of the inserted joint are not
// doubled again. For example, with SqlServer and unicode, O'Brien gives N'O''Brien'. SQLite joins
// the pieces with ||, SQL Server with +.
std::string sqlTextLiteral(std::string_view text, SqlDialect dialect, bool unicode) {
    const std::string prefix = dialect == SqlDialect::SqlServer && unicode ? "N" : "";
    const std::string joint = dialect == SqlDialect::Sqlite ? "-'||'" : "-'+" + prefix + "'";
    std::string quoted = replaceAll(text, "'", "''");
    // "-'+N'-new command" reads as the same text but no longer holds the marker.
    quoted = replaceAll(quoted, kNewCommandMarker, joint + "-new command");
    return prefix + "'" + quoted + "'";
}

// Closing brackets are doubled, so a]b gives [a]]b].
std::string quoteSqlIdentifier(std::string_view name) {
    if (contains(name, kNewCommandMarker))
        throw Error("The name \"" + std::string(name) + "\" cannot be used in a statement");
    return "[" + replaceAll(name, "]", "]]") + "]";
}

// Text columns are handled before the null check, so a NULL in a text column yields '' rather than
// null.
std::string sqlLiteral(const Column& column, const Value& value, SqlDialect dialect) {
    if (isTextKind(column.kind))
        return textLiteral(std::get_if<std::string>(&value), dialect);
    if (isNull(value))
        return "null";
    if (const auto* date = std::get_if<DateTimeCell>(&value))
        return "'" + formatDateTime(date->days, "yyyy-mm-dd hh:nn:ss.zzz") + "'";
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "1" : "0";
    if (const auto* text = std::get_if<std::string>(&value))
        return textLiteral(text, dialect);
    return numberText(value);
}

// The column is not consulted; only the value's alternative decides the text.
std::string cellDisplayText(const Column& /*column*/, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* date = std::get_if<DateTimeCell>(&value))
        return formatDateTime(date->days, "yyyy-mm-dd hh:nn:ss.zzz");
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "True" : "False";
    return numberText(value);
}

// NULL and an empty memo or wide memo both compare as "[null]". Dates read as dd/Mon/yyyy
// hh:nn:ss.zzz, with the month's three-letter abbreviation.
std::string comparisonText(const Column& column, const Value& value) {
    if (isNull(value))
        return "[null]";
    const auto* text = std::get_if<std::string>(&value);
    if (isLongText(column.kind) && text && text->empty())
        return "[null]";
    if (const auto* date = std::get_if<DateTimeCell>(&value)) {
        static constexpr std::array<std::string_view, 12> kMonths = {
            "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        DateTimeParts parts = decodeDateTime(date->days);
        // The month in parts is 1-based, hence the minus one to index kMonths.
        return formatDateTime(date->days, "dd/") + std::string(kMonths[size_t(parts.month - 1)]) +
               formatDateTime(date->days, "/yyyy hh:nn:ss.zzz");
    }
    return cellDisplayText(column, value);
}

// Both names are trimmed and compared ignoring case; the first match wins.
std::optional<std::size_t> findColumn(const std::vector<Column>& columns, std::string_view name) {
    std::string_view wanted = trimView(name);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (equalsIgnoreCase(trimView(columns[i].name), wanted))
            return i;
    return std::nullopt;
}

} // namespace tessix

/*
 * Maps each column kind to a rule for turning a row's cell text into an SQLite parameter, then
 * binds cells by that rule. cellRuleOf is meant to be called once per column, and bindCell once
 * per cell with the chosen rule. Number cells that do not parse are bound as text, so the column's
 * own affinity decides what is stored. Date cells are kept as they are when already in the stored
 * form; otherwise they are read as ISO dates and rewritten in that form.
 */
#include "backup/extract_cells.h"

#include "table/date_reading.h"
#include "util/strings.h"

#include <charconv>
#include <cmath>

namespace tessix {

CellRule cellRuleOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::Boolean:
        return CellRule::Boolean;
    case FieldKind::Date:
    case FieldKind::DateTime:
        return CellRule::DateTime;
    case FieldKind::Time:
        // Time columns get no value at all, whatever the cell holds.
        return CellRule::Unset;
    case FieldKind::Blob:
        return CellRule::Text;
    case FieldKind::Float:
        return CellRule::Real;
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Word:
    case FieldKind::LargeInt:
    case FieldKind::AutoInc:
        return CellRule::Integer;
    default:
        // Kinds not named above fall back on whether they are text kinds: text stays text, and
        // every other kind binds NULL for an empty cell.
        return isTextKind(kind) ? CellRule::Text : CellRule::NullWhenEmpty;
    }
}

namespace {

void bindText(sqlite3_stmt* statement, int index, std::string_view cell) {
    // SQLITE_STATIC lets SQLite keep the pointer without copying it, which is why the cell's
    // storage has to outlive the statement.
    sqlite3_bind_text64(statement, index, cell.data(), cell.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The number of a text that is nothing but a finite decimal number; SQLite reads other texts itself.
std::optional<double> parseFiniteDouble(std::string_view text) {
    double value = 0;
    // from_chars skips no whitespace and takes no leading "+", so " 1.5" or "+2" fall through to
    // text. A trailing rest such as "12abc" leaves `end` short of the text's end, and "inf" or
    // "nan" fail the finiteness check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

bool bindCell(sqlite3_stmt* statement, int index, CellRule rule, std::string_view cell) {
    switch (rule) {
    case CellRule::Text:
        bindText(statement, index, cell);
        return true;
    case CellRule::Integer:
        if (cell.empty()) {
            sqlite3_bind_null(statement, index);
        } else if (const std::optional<std::int64_t> number = parseInt(cell)) {
            sqlite3_bind_int64(statement, index, *number);
        } else {
            bindText(statement, index, cell);
        }
        return true;
    case CellRule::Real:
        if (cell.empty()) {
            sqlite3_bind_null(statement, index);
        } else if (const std::optional<double> number = parseFiniteDouble(cell)) {
            sqlite3_bind_double(statement, index, *number);
        } else {
            bindText(statement, index, cell);
        }
        return true;
    case CellRule::NullWhenEmpty:
        if (cell.empty())
            sqlite3_bind_null(statement, index);
        else
            bindText(statement, index, cell);
        return true;
    case CellRule::Boolean:
        // Only the exact text "1" is true; "true", "01" and "" all bind 0.
        sqlite3_bind_int(statement, index, cell == "1" ? 1 : 0);
        return true;
    case CellRule::Unset:
        sqlite3_bind_null(statement, index);
        return true;
    case CellRule::DateTime:
        break;
    }
    // Only DateTime cells reach this point.
    if (cell.empty()) {
        sqlite3_bind_null(statement, index);
        return true;
    }
    // The cell that is already in the stored form is its own text once it names a real date.
    if (readAgentDateTime(cell)) {
        bindText(statement, index, cell);
        return true;
    }
    const std::optional<DateValue> value = readIsoDateTime(cell);
    if (!value) {
        sqlite3_bind_null(statement, index);
        // The parameter is still bound, as NULL, so the row can be written while the caller
        // reports the cell.
        return false;
    }
    // Built once and reused for every date cell.
    static const DateTimeFormat format("yyyy-mm-dd hh:nn:ss.zzz");
    char text[32];
    const char* end = format.write(text, *value);
    // SQLITE_TRANSIENT makes SQLite copy the text, since `text` is a local buffer that ends on
    // return.
    sqlite3_bind_text64(statement, index, text, sqlite3_uint64(end - text), SQLITE_TRANSIENT, SQLITE_UTF8);
    return true;
}

} // namespace tessix

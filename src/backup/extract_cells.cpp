#include "backup/extract_cells.h"

#include "table/date_reading.h"

namespace tessix {

CellRule cellRuleOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::Boolean:
        return CellRule::Boolean;
    case FieldKind::Date:
    case FieldKind::DateTime:
        return CellRule::DateTime;
    case FieldKind::Time:
        return CellRule::Unset;
    case FieldKind::Blob:
        return CellRule::Text;
    default:
        return isTextKind(kind) ? CellRule::Text : CellRule::NullWhenEmpty;
    }
}

bool bindCell(sqlite3_stmt* statement, int index, CellRule rule, std::string_view cell) {
    switch (rule) {
    case CellRule::Text:
        sqlite3_bind_text64(statement, index, cell.data(), cell.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return true;
    case CellRule::NullWhenEmpty:
        if (cell.empty())
            sqlite3_bind_null(statement, index);
        else
            sqlite3_bind_text64(statement, index, cell.data(), cell.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return true;
    case CellRule::Boolean:
        sqlite3_bind_int(statement, index, cell == "1" ? 1 : 0);
        return true;
    case CellRule::Unset:
        sqlite3_bind_null(statement, index);
        return true;
    case CellRule::DateTime:
        break;
    }
    if (cell.empty()) {
        sqlite3_bind_null(statement, index);
        return true;
    }
    const std::optional<DateValue> value = readIsoDateTime(cell);
    if (!value) {
        sqlite3_bind_null(statement, index);
        return false;
    }
    static const DateTimeFormat format("yyyy-mm-dd hh:nn:ss.zzz");
    char text[32];
    const char* end = format.write(text, *value);
    sqlite3_bind_text64(statement, index, text, sqlite3_uint64(end - text), SQLITE_TRANSIENT, SQLITE_UTF8);
    return true;
}

} // namespace tessix

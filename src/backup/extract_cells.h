#pragma once

#include "table/field_kind.h"

#include <sqlite3.h>
#include <string_view>

namespace tessix {

// How a row's cell text becomes the value of a column of the kind.
enum class CellRule {
    Text,          // the text; an empty cell is an empty text (text, memo and binary kinds)
    Integer,       // NULL when empty, else the whole number, or the text when it is none
    Real,          // NULL when empty, else the number, or the text when it is none
    NullWhenEmpty, // the text, NULL when empty (numbers: SQLite keeps numeric text as a number)
    Boolean,       // 1 exactly for "1", else 0
    DateTime,      // NULL when empty, else year-month-day with optional time ("T" as blank), written
                   // "yyyy-mm-dd hh:nn:ss.zzz"
    Unset,         // always NULL (time columns)
};

CellRule cellRuleOf(FieldKind kind);

// Binds the cell to parameter `index` by the rule; the cell's text must stay until the statement ran.
// Returns false when a date cell cannot be read as a date; the parameter is then NULL.
bool bindCell(sqlite3_stmt* statement, int index, CellRule rule, std::string_view cell);

} // namespace tessix

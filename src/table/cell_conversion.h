#pragma once

#include "table/schema_line.h"
#include "table/table.h"

#include <string>
#include <string_view>

namespace tessix {

class Reporter;

// The agent's cell escapes undone: "<tessix:ln>" -> CR LF, "<tessix:tab>" -> TAB, then "&lt;" -> "<" and
// "&gt;" -> ">". Returns the cell itself when it holds none of them, else a view of `scratch`.
std::string_view unescapeCell(std::string_view cell, std::string& scratch);

// What the cells of one load share: the date format, the date order found so far, where notices go.
struct CellReading {
    int dateFormat;
    int& detectedDateOrder;
    Reporter& reporter;
    std::string scratch; // reused between cells
};

// The value of one data cell of a column: escapes undone; "," read as "." in float, currency and BCD
// columns; an empty cell is NULL except in text columns (an empty text there); dates read by the date
// format; booleans from "1"/"true" and "0"/"false" (letter case ignored), NULL for any other text.
// Throws Error for a number that does not fit its column and for the date errors of readDateCell.
Value convertCell(std::string_view cell, const SchemaColumn& column, CellReading& reading);

// The value a user typed into a cell of a column: the text itself in text columns; NULL for an empty text
// in other columns; numbers with "." or ","; booleans as "True"/"False" or 1/0; date-times as
// "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]". Throws Error for a text the column cannot hold.
Value typedCellValue(std::string_view text, const Column& column);

} // namespace tessix

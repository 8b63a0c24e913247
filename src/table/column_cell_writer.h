#pragma once

#include "table/table.h"
#include "util/block_writer.h"

namespace tessix {

// The type a column's non-NULL cells hold, which writers of many rows look up once per column.
enum class CellType { Text, Int32, Int64, Float, Decimal, DateTime, Other };

// The cell type of a column of the kind (date, time and date-time columns hold date-times).
CellType cellTypeOf(FieldKind kind);

// Writes the numberText of a cell that holds the number type `type` names and returns true; false, with
// nothing written, for every other cell (NULL above all).
bool writeNumberOfType(BlockWriter& out, CellType type, const Value& value);

// Writes numberText(value): nothing for a cell that holds no number.
void writeNumberCell(BlockWriter& out, const Value& value);

} // namespace tessix

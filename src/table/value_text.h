#pragma once

#include "table/table.h"

#include <string>

namespace tessix {

// The text of an integer, float or decimal cell with "." as decimal separator (floats as the shortest text
// that reads back to the same value); empty for NULL and for cells of other types.
std::string numberText(const Value& value);

// Appends numberText(value) to `out`.
void appendNumberText(std::string& out, const Value& value);

// The longest numberText of any cell.
inline constexpr size_t kMaxNumberTextLength = 48;

// Writes numberText(value) at `out`, which has room for kMaxNumberTextLength bytes; returns its end.
char* writeNumberText(char* out, const Value& value);

// Writes the numberText of a number of a column's own type (int32_t, int64_t, double) likewise.
template <class Number> char* writeNumberText(char* out, Number number);

} // namespace tessix

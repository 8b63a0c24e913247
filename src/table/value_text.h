#pragma once

#include "table/table.h"

#include <string>

namespace tessix {

// The text of an integer, float or decimal cell with "." as decimal separator (floats as the shortest text
// that reads back to the same value); empty for NULL and for cells of other types.
std::string numberText(const Value& value);

// Appends numberText(value) to `out`.
void appendNumberText(std::string& out, const Value& value);

} // namespace tessix

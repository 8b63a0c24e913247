#pragma once

#include <string>

namespace tessix {

// What a key typed in the objects list or the fields list does to that list's filter.
enum class FilterKey { Append, Backspace, Clear, None };

// Letters A-Z a-z, digits, "[", "]", "_", blank and "-" are appended (without Control); Backspace removes
// the last character; Ctrl+Backspace empties the filter; anything else leaves it alone.
FilterKey filterKeyOf(char32_t typed, bool backspace, bool control);

// The filter after the key: `typed` appended, its last character (a whole UTF-8 sequence) removed, or empty.
std::string applyFilterKey(std::string filter, FilterKey key, char32_t typed);

} // namespace tessix

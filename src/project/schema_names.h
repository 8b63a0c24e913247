#pragma once

#include <string>
#include <string_view>

namespace tessix {

// Trimmed, without one pair of enclosing square brackets, trimmed again.
std::string stripBrackets(std::string_view text);

// Trimmed, lower-cased, without any "[" or "]", every "~" a space: the form in which names are compared.
std::string normaliseObjectName(std::string_view text);

// The two names are equal after normaliseObjectName.
bool sameObjectName(std::string_view first, std::string_view second);

// After trimming and stripBrackets: not empty, starting with a letter or "_", and made of letters, digits,
// "_", "[", "]", blanks and characters beyond ASCII.
bool isValidObjectName(std::string_view text);

// A name as the cache lookups take it: trimmed, stripBrackets, every "~" a space.
std::string lookupName(std::string_view text);

} // namespace tessix

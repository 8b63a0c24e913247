#pragma once

#include <string>
#include <string_view>

namespace tessix {

// A fresh random GUID in registry form: braces, upper-case hexadecimal, 38 characters.
std::string newGuidText();

// The text is a GUID in registry form (38 characters, braces, hexadecimal digits and dashes in place).
bool isGuidText(std::string_view text);

} // namespace tessix

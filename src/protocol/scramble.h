#pragma once

#include <string>
#include <string_view>

namespace tessix {

// Scrambles a text's UTF-8 bytes into upper-case hexadecimal, two digits a byte; empty gives empty.
std::string encryptX(std::string_view text);

// Reverses encryptX. Hex digits of either case are read in pairs; a single trailing digit is ignored.
// Throws Error("Invalid hexadecimal value") for a pair that is not hexadecimal.
std::string decryptX(std::string_view scrambled);

} // namespace tessix

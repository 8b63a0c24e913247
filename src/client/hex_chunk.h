#pragma once

#include <string>
#include <string_view>

namespace tessix {

// Appends the bytes that hexadecimal text stands for (two digits per byte, either case, no separators) to
// `bytes`. Throws Error for an odd number of digits or a character that is no digit; `bytes` is then left
// as it was.
void appendHexBytes(std::string_view hex, std::string& bytes);

} // namespace tessix

#pragma once

#include <string_view>

namespace tessix {

// Writes the 2 * bytes.size() upper-case hexadecimal digits of `bytes` (two per byte, high half first) to
// `out`, which must have room for them.
void writeHexDigits(std::string_view bytes, char* out);

} // namespace tessix

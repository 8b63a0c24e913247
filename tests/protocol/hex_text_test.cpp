#include "protocol/hex_text.h"

#include <gtest/gtest.h>
#include <string>

namespace tessix {
namespace {

TEST(HexText, EveryByteValueAndEveryTailLength) {
    std::string bytes;
    for (int value = 255; value >= 0; --value)
        bytes += char(value);
    std::string expected;
    for (unsigned char byte : bytes)
        expected += {"0123456789ABCDEF"[byte >> 4], "0123456789ABCDEF"[byte & 15]};
    // Lengths around the four-byte steps, so that each length of the rest is written.
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 255u, 256u}) {
        std::string out(2 * length + 1, '#');
        writeHexDigits(std::string_view(bytes).substr(0, length), out.data());
        EXPECT_EQ(out, expected.substr(0, 2 * length) + "#") << length;
    }
}

} // namespace
} // namespace tessix

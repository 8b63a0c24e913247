#include "client/hex_chunk.h"

#include "util/error.h"

#include <array>
#include <cstdint>

namespace tessix {

namespace {

constexpr std::uint8_t kNotHex = 0xFF;

constexpr std::array<std::uint8_t, 256> hexValues() {
    std::array<std::uint8_t, 256> values{};
    values.fill(kNotHex);
    for (int digit = 0; digit < 10; ++digit)
        values[size_t('0' + digit)] = std::uint8_t(digit);
    for (int digit = 0; digit < 6; ++digit) {
        values[size_t('A' + digit)] = std::uint8_t(10 + digit);
        values[size_t('a' + digit)] = std::uint8_t(10 + digit);
    }
    return values;
}

constexpr std::array<std::uint8_t, 256> kHexValues = hexValues();

} // namespace

void appendHexBytes(std::string_view hex, std::string& bytes) {
    if (hex.size() % 2 != 0)
        throw Error("The downloaded chunk has an odd number of hexadecimal digits (" +
                    std::to_string(hex.size()) + ")");
    const size_t start = bytes.size();
    bytes.resize(start + hex.size() / 2);
    char* out = bytes.data() + start;
    const auto* in = reinterpret_cast<const unsigned char*>(hex.data());
    for (size_t at = 0; at < hex.size(); at += 2) {
        const std::uint8_t high = kHexValues[in[at]];
        const std::uint8_t low = kHexValues[in[at + 1]];
        if (((high | low) & 0xF0) != 0) { // a digit is 0 to 15, kNotHex has the high bits
            bytes.resize(start);
            throw Error("The downloaded chunk holds a character that is no hexadecimal digit at position " +
                        std::to_string(high == kNotHex ? at : at + 1));
        }
        *out++ = char((high << 4) | low);
    }
}

} // namespace tessix

#include "protocol/hex_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tessix {

namespace {

// The two digits of every byte as they lie in memory: one look-up and one store per byte.
constexpr std::array<std::uint16_t, 256> digitPairs() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::uint16_t, 256> pairs{};
    for (int byte = 0; byte < 256; ++byte) {
        const auto high = static_cast<unsigned char>(kDigits[byte >> 4]);
        const auto low = static_cast<unsigned char>(kDigits[byte & 0xF]);
        pairs[std::size_t(byte)] = std::endian::native == std::endian::little
                                       ? std::uint16_t(high | low << 8)
                                       : std::uint16_t(high << 8 | low);
    }
    return pairs;
}

constexpr std::array<std::uint16_t, 256> kDigitPairs = digitPairs();

} // namespace

void writeHexDigits(std::string_view bytes, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size();
    std::size_t at = 0;
    // Four bytes make one eight-byte store.
    for (; at + 4 <= count; at += 4, out += 8) {
        const std::uint16_t pairs[4] = {kDigitPairs[in[at]], kDigitPairs[in[at + 1]], kDigitPairs[in[at + 2]],
                                        kDigitPairs[in[at + 3]]};
        std::memcpy(out, pairs, 8);
    }
    for (; at < count; ++at, out += 2)
        std::memcpy(out, &kDigitPairs[in[at]], 2);
}

} // namespace tessix

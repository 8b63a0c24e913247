/*
 * Decodes hexadecimal text from downloaded chunks into bytes appended to a string. A 65536-entry
 * table, built once, maps each two-character pair, read as a 16-bit value, to its byte or to a
 * marker. The loop therefore needs one lookup per output byte. Invalid input leaves the string as
 * it was and throws an Error giving the length or the position.
 */
#include "client/hex_chunk.h"

#include "util/error.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tessix {

namespace {

constexpr std::uint16_t kNotHex = 0xFFFF;

int digitValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte of every pair of characters, indexed by the pair as it lies in memory, kNotHex for a pair that is
// not two digits: one look-up per byte keeps decoding near memory speed.
const std::array<std::uint16_t, 65536>& pairValues() {
    // The table is built on first use, and a static local's initialization is thread-safe from
    // C++11 on.
    static const std::array<std::uint16_t, 65536> values = [] {
        std::array<std::uint16_t, 65536> table{};
        table.fill(kNotHex);
        for (int first = 0; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                const int high = digitValue(first);
                const int low = digitValue(second);
                if (high < 0 || low < 0)
                    continue;
                const unsigned char pair[2] = {static_cast<unsigned char>(first),
                                               static_cast<unsigned char>(second)};
                std::uint16_t index = 0;
                // The index is built with the same memcpy the decoder uses, so the table matches
                // the machine's byte order.
                std::memcpy(&index, pair, 2);
                table[index] = std::uint16_t(high * 16 + low);
            }
        return table;
    }();
    return values;
}

} // namespace

void appendHexBytes(std::string_view hex, std::string& bytes) {
    // An odd length is rejected before any byte is appended.
    if (hex.size() % 2 != 0)
        throw Error("The downloaded chunk has an odd number of hexadecimal digits (" +
                    std::to_string(hex.size()) + ")");
    const std::array<std::uint16_t, 65536>& values = pairValues();
    const size_t start = bytes.size();
    bytes.resize(start + hex.size() / 2);
    char* out = bytes.data() + start;
    std::uint16_t invalid = 0;
    for (size_t at = 0; at < hex.size(); at += 2) {
        std::uint16_t pair = 0;
        std::memcpy(&pair, hex.data() + at, 2);
        const std::uint16_t value = values[pair];
        // Valid entries are at most 0xFF, so any bit in the high byte means a pair held a
        // non-digit. The result is checked once after the loop instead of with a branch per pair.
        invalid |= value & 0xFF00;
        *out++ = char(value);
    }
    if (invalid == 0)
        return;
    // The bytes written for this chunk are removed, so the string is as it was before the call. A
    // second scan then finds the first non-digit for the message; for "1G" that is position 1.
    bytes.resize(start);
    const auto bad =
        std::find_if(hex.begin(), hex.end(), [](char c) { return digitValue((unsigned char)c) < 0; });
    throw Error("The downloaded chunk holds a character that is no hexadecimal digit at position " +
                std::to_string(bad - hex.begin()));
}

} // namespace tessix

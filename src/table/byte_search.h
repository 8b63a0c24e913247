#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessix {

// The position of the first `c` in text at or after `from`, or npos. Scans eight bytes per step inline:
// where hits are a few bytes apart, as tags and cell separators of a result set are, a library call per
// hit costs more than the scan itself.
inline size_t findByte(std::string_view text, size_t from, char c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    const char* const data = text.data();
    size_t pos = from;
    while (pos + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, data + pos, 8);
        const std::uint64_t x = word ^ pattern;
        // The lowest marked byte is the first zero byte of x (borrows only mark bytes above it).
        const std::uint64_t zeroBytes = (x - kOnes) & ~x & kHighBits;
        if (zeroBytes != 0)
            return pos + (std::countr_zero(zeroBytes) >> 3);
        pos += 8;
    }
    for (; pos < text.size(); ++pos) {
        if (data[pos] == c)
            return pos;
    }
    return std::string_view::npos;
}

// True when text holds `part` at `at`; an inline loop, for the short fixed markers compared at every hit.
inline bool holdsAt(std::string_view text, size_t at, std::string_view part) {
    if (text.size() - at < part.size())
        return false;
    for (size_t i = 0; i < part.size(); ++i) {
        if (text[at + i] != part[i])
            return false;
    }
    return true;
}

} // namespace tessix

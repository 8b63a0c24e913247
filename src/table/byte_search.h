#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// Byte searches for the short distances between the tags, separators and escapes of a result set, where a
// library call per hit costs more than the scan itself: eight bytes per step, inline.

namespace tessix {

namespace byte_search_detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

// 0x80 in every byte of `word` equal to the byte repeated in `pattern`, 0 elsewhere; exact per byte.
inline std::uint64_t equalBytes(std::uint64_t word, std::uint64_t pattern) {
    const std::uint64_t x = word ^ pattern;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

inline std::uint64_t wordAt(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

// The first position at or after `from` whose byte equals one of the patterns' bytes, or is at least 0x80
// when `nonAscii` is kHigh (0: not), or npos.
template <class... Patterns>
size_t findAny(std::string_view text, size_t from, std::uint64_t nonAscii, Patterns... patterns) {
    const char* const data = text.data();
    const size_t size = text.size();
    size_t pos = from;
    for (; pos + 8 <= size; pos += 8) {
        const std::uint64_t word = wordAt(data + pos);
        const std::uint64_t hits = (equalBytes(word, patterns) | ...) | (word & nonAscii);
        if (hits != 0)
            return pos + (std::countr_zero(hits) >> 3);
    }
    if (pos >= size)
        return std::string_view::npos;
    if (size >= 8) {
        // The last eight bytes, without those already searched.
        const size_t start = size - 8;
        const std::uint64_t word = wordAt(data + start);
        const std::uint64_t hits =
            ((equalBytes(word, patterns) | ...) | (word & nonAscii)) & (~0ULL << (8 * (pos - start)));
        return hits != 0 ? start + (std::countr_zero(hits) >> 3) : std::string_view::npos;
    }
    for (; pos < size; ++pos) {
        const unsigned char byte = static_cast<unsigned char>(data[pos]);
        if (((byte == static_cast<unsigned char>(patterns)) || ...) || (byte & nonAscii & 0x80) != 0)
            return pos;
    }
    return std::string_view::npos;
}

inline std::uint64_t repeated(char c) {
    return kOnes * static_cast<unsigned char>(c);
}

} // namespace byte_search_detail

// The position of the first `c` in text at or after `from`, or npos.
inline size_t findByte(std::string_view text, size_t from, char c) {
    return byte_search_detail::findAny(text, from, 0, byte_search_detail::repeated(c));
}

// The position of the first `a` or `b` in text at or after `from`, or npos.
inline size_t findEitherByte(std::string_view text, size_t from, char a, char b) {
    return byte_search_detail::findAny(text, from, 0, byte_search_detail::repeated(a),
                                       byte_search_detail::repeated(b));
}

// The position of the first of the bytes in text at or after `from`, or npos.
template <class... Bytes> size_t findAnyByte(std::string_view text, size_t from, Bytes... bytes) {
    return byte_search_detail::findAny(text, from, 0, byte_search_detail::repeated(bytes)...);
}

// The position of the first of the bytes or of a byte of 0x80 and above in text at or after `from`, or npos.
template <class... Bytes> size_t findAnyByteOrNonAscii(std::string_view text, size_t from, Bytes... bytes) {
    return byte_search_detail::findAny(text, from, byte_search_detail::kHigh,
                                       byte_search_detail::repeated(bytes)...);
}

// True when text holds `part` at `at`; an inline loop, for the short fixed markers compared at every hit.
inline bool holdsAt(std::string_view text, size_t at, std::string_view part) {
    if (at > text.size() || text.size() - at < part.size())
        return false;
    for (size_t i = 0; i < part.size(); ++i) {
        if (text[at + i] != part[i])
            return false;
    }
    return true;
}

} // namespace tessix

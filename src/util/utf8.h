#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessix {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The number of leading bytes below 128; checks eight bytes per step.
size_t asciiPrefixLength(std::string_view bytes);

// True when every byte is below 128.
inline bool isAscii(std::string_view bytes) {
    return asciiPrefixLength(bytes) == bytes.size();
}

// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// One decoded character: its code point and its length in bytes. An invalid sequence decodes as U+FFFD with
// `valid` false and the length of its maximal valid prefix (at least 1), so decoding always moves on.
struct Utf8Char {
    char32_t codePoint;
    size_t length;
    bool valid;
};

// Decodes the character at the start of a non-empty byte range.
Utf8Char decodeUtf8Char(std::string_view bytes);

// Lower case by the Unicode simple case mapping of the C library's UTF-8 locale (ASCII only without it).
std::string toLowerUtf8(std::string_view text);

// Appends toLowerUtf8(text) to `out`, so a caller that lowers many texts can reuse one buffer.
void appendLowerUtf8(std::string& out, std::string_view text);

} // namespace tessix

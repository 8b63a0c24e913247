/*
 * Converts between UTF-16 little-endian bytes and UTF-8, and checks or repairs UTF-8. Single
 * characters are decoded with decodeUtf8Char and encoded with appendUtf8. ASCII avoids the
 * decoder: the UTF-16 path copies such units as single bytes, and the UTF-8 checks skip ASCII runs
 * found by asciiPrefixLength. The functions keep no state between calls.
 */
#include "util/text_codec.h"

#include "util/utf8.h"

namespace tessix {

namespace {

// Low byte first: the bytes 0x41 0x00 give 0x0041. Callers keep i + 1 inside the view.
char32_t utf16UnitAt(std::string_view bytes, size_t i) {
    return char32_t(static_cast<unsigned char>(bytes[i])) |
           (char32_t(static_cast<unsigned char>(bytes[i + 1])) << 8);
}

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf16Unit(std::string& out, char32_t unit) {
    out.push_back(char(unit & 0xFF));
    out.push_back(char(unit >> 8));
}

} // namespace

std::string utf16leToUtf8(std::string_view bytes) {
    std::string result;
    appendUtf16leAsUtf8(result, bytes);
    return result;
}

void appendUtf16leAsUtf8(std::string& out, std::string_view bytes) {
    // Whole units only, so an odd last byte is dropped. The reserve counts one output byte per
    // unit, which is the ASCII case.
    const size_t units = bytes.size() / 2;
    out.reserve(out.size() + units);
    for (size_t i = 0; i < units; ++i) {
        const char32_t unit = utf16UnitAt(bytes, 2 * i);
        if (unit < 0x80) {
            out.push_back(char(unit));
            continue;
        }
        if (isHighSurrogate(unit) && i + 1 < units) {
            const char32_t next = utf16UnitAt(bytes, 2 * (i + 1));
            if (isLowSurrogate(next)) {
                // A pair joins into one code point above U+FFFF: D83D then DE00 gives 0x10000 +
                // (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(out, unit); // a lone surrogate becomes U+FFFD there
    }
}

std::string utf8ToUtf16le(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size() * 2);
    while (!utf8.empty()) {
        const Utf8Char c = decodeUtf8Char(utf8);
        utf8.remove_prefix(c.length);
        // Code points below 0x10000 take one unit. Higher ones split back into a pair, so 0x1F600
        // gives D83D and then DE00.
        if (c.codePoint < 0x10000) {
            appendUtf16Unit(result, c.codePoint);
            continue;
        }
        const char32_t offset = c.codePoint - 0x10000;
        appendUtf16Unit(result, 0xD800 + (offset >> 10));
        appendUtf16Unit(result, 0xDC00 + (offset & 0x3FF));
    }
    return result;
}

bool isValidUtf8(std::string_view bytes) {
    while (true) {
        // ASCII runs are skipped whole before each other character is decoded.
        bytes.remove_prefix(asciiPrefixLength(bytes));
        if (bytes.empty())
            return true;
        const Utf8Char c = decodeUtf8Char(bytes);
        if (!c.valid)
            return false;
        bytes.remove_prefix(c.length);
    }
}

std::string toValidUtf8(std::string_view bytes) {
    std::string result;
    appendValidUtf8(result, bytes);
    return result;
}

void appendValidUtf8(std::string& out, std::string_view bytes) {
    out.reserve(out.size() + bytes.size());
    while (true) {
        const size_t ascii = asciiPrefixLength(bytes);
        out.append(bytes.substr(0, ascii));
        bytes.remove_prefix(ascii);
        if (bytes.empty())
            return;
        const Utf8Char c = decodeUtf8Char(bytes);
        // A valid sequence keeps its own bytes. An invalid one becomes a single U+FFFD, and its
        // c.length bytes are skipped.
        if (c.valid)
            out.append(bytes.substr(0, c.length));
        else
            appendUtf8(out, kReplacementCharacter);
        bytes.remove_prefix(c.length);
    }
}

} // namespace tessix

/*
 * UTF-8 helpers: measuring the ASCII prefix, encoding a code point, decoding one character against
 * a table of well-formed lead bytes, and lower-casing. appendLowerUtf8 ties them together: it
 * lowers the ASCII prefix byte by byte, then decodes the rest one character at a time, copies
 * invalid sequences through unchanged and maps valid ones through towlower_l in a C.UTF-8 locale
 * created on first use.
 */
#include "util/utf8.h"

#include "util/strings.h"

#include <clocale>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cwctype>
#include <locale.h>

namespace tessix {

size_t asciiPrefixLength(std::string_view bytes) {
    const char* data = bytes.data();
    const size_t size = bytes.size();
    size_t i = 0;
#if defined(__SSE2__)
    // The sign bits of 64 bytes at once; a block with a high bit is then narrowed down 16 bytes at a time.
    const auto load = [data](size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    };
    // Stops at the first 64-byte block with any high bit; the 16-byte loop below then rescans from
    // that block's start.
    for (; i + 64 <= size; i += 64) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(load(i), load(i + 16)), _mm_or_si128(load(i + 32), load(i + 48)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    for (; i + 16 <= size; i += 16)
        if (const int high = _mm_movemask_epi8(load(i)); high != 0)
            return i + size_t(__builtin_ctz(unsigned(high)));
#endif
    // Finishes the last bytes of fewer than 16, or every byte when SSE2 is not available.
    for (; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return i;
    return size;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    // Replacing first means the four-byte branch only ever sees values up to U+10FFFF.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = kReplacementCharacter;
    if (codePoint < 0x80) {
        out.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        // For U+00E9: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
        out.push_back(char(0xC0 | (codePoint >> 6)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(char(0xE0 | (codePoint >> 12)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (codePoint >> 18)));
        out.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

namespace {

// Well-formed UTF-8 by lead byte: the sequence length, the lead's payload bits and the allowed range of
// the second byte, which excludes overlong forms, surrogates and values above U+10FFFF.
struct LeadByteRule {
    unsigned char firstLead, lastLead;
    size_t length;
    unsigned char payloadMask;
    unsigned char secondLow, secondHigh;
};

constexpr LeadByteRule kLeadByteRules[] = {
    {0xC2, 0xDF, 2, 0x1F, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0x0F, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x0F, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x0F, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x07, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x07, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x07, 0x80, 0x8F},
};

} // namespace

Utf8Char decodeUtf8Char(std::string_view bytes) {
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};
    const LeadByteRule* rule = nullptr;
    for (const LeadByteRule& candidate : kLeadByteRules)
        if (lead >= candidate.firstLead && lead <= candidate.lastLead)
            rule = &candidate;
    // Lead bytes that match no rule, such as continuation bytes, decode as one replaced byte.
    if (!rule)
        return {kReplacementCharacter, 1, false};
    char32_t codePoint = lead & rule->payloadMask;
    for (size_t i = 1; i < rule->length; ++i) {
        const unsigned char low = i == 1 ? rule->secondLow : 0x80;
        const unsigned char high = i == 1 ? rule->secondHigh : 0xBF;
        // The returned length i counts the lead and the continuation bytes accepted so far, so a
        // text ending in E2 82 gives length 2 and the caller resumes after both.
        if (i >= bytes.size() || byte(i) < low || byte(i) > high)
            return {kReplacementCharacter, i, false};
        // For C3 A9: payload 0x03 from the lead, then (0x03 << 6) | 0x29 gives 0xE9.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    return {codePoint, rule->length, true};
}

namespace {

locale_t utf8Locale() {
    // Created once per process; when the locale is unavailable this is 0 and non-ASCII characters
    // are left unchanged.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

} // namespace

std::string toLowerUtf8(std::string_view text) {
    std::string result;
    appendLowerUtf8(result, text);
    return result;
}

void appendLowerUtf8(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    // Names are mostly ASCII: lower that prefix without decoding it.
    const size_t ascii = asciiPrefixLength(text);
    for (const char c : text.substr(0, ascii))
        out.push_back(lowerAscii(c));
    text.remove_prefix(ascii);
    // The locale is only looked up when non-ASCII text remains, so all-ASCII input never creates
    // it.
    const locale_t locale = text.empty() ? locale_t(0) : utf8Locale();
    while (!text.empty()) {
        const Utf8Char c = decodeUtf8Char(text);
        if (c.codePoint < 0x80)
            out.push_back(lowerAscii(char(c.codePoint)));
        else if (!c.valid)
            out.append(text.substr(0, c.length));
        else
            appendUtf8(out, locale ? char32_t(towlower_l(wint_t(c.codePoint), locale)) : c.codePoint);
        text.remove_prefix(c.length);
    }
}

} // namespace tessix

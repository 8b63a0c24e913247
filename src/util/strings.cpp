/*
 * ASCII-only text helpers: trimming, case mapping, case-blind comparison and search, splitting,
 * joining and replacing, integer parsing and thousands grouping. It also holds the line-end scan
 * that the header's forEachLine template builds on. Case mapping and trimming leave bytes from 128
 * up as they are. findLineEnd picks its scanner once, at its first call, from AVX2, SSE2 or a byte
 * loop. All three return the first CR or LF and set highByte the same way. The chosen scanner is
 * the only state the functions share.
 */
#include "util/strings.h"

#include <algorithm>
#include <charconv>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tessix {

namespace {

// Every byte from 0 to 32 counts as blank, so all control characters are trimmed. Bytes from 128
// up stay, since the test is on the unsigned value.
bool isTrimmed(unsigned char c) {
    return c <= ' ';
}

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

std::string_view trimView(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    // The loop stops at begin, so the ends never cross and an all-blank text gives an empty view.
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string trim(std::string_view text) {
    return std::string(trimView(text));
}

std::string trimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && isTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

std::string toUpperAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upperAscii);
    return result;
}

// The size check comes first, so std::equal never reads past the end of b.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Copies and lowers both strings; findIgnoreCase below finds the same place without copying.
bool containsIgnoreCase(std::string_view text, std::string_view part) {
    return toLowerAscii(text).find(toLowerAscii(part)) != std::string::npos;
}

size_t findIgnoreCase(std::string_view text, std::string_view part) {
    if (part.empty())
        return 0;
    // The search looks for one character of the part and compares around it: a character that is no letter
    // has a single case, so a plain character search finds its places.
    const auto anchor =
        std::find_if(part.begin(), part.end(), [](char c) { return lowerAscii(c) == upperAscii(c); });
    // With no non-letter in the part, the first character is the anchor, and other becomes its
    // upper form, so find_first_of searches both bytes.
    const size_t offset = anchor == part.end() ? 0 : size_t(anchor - part.begin());
    const char wanted = part[offset];
    const char other = anchor == part.end() ? upperAscii(wanted) : wanted;
    // The anchor sits offset characters into the part, so at starts at offset and stops where a
    // match would run past the end. Example: part "B-C" in "ab-cd" anchors on '-' at offset 1. The
    // '-' is found at 2, the three bytes from 1 are "b-c", which match, and 1 is returned.
    for (size_t at = offset; at + part.size() - offset <= text.size(); ++at) {
        const size_t hit =
            wanted == other ? text.find(wanted, at) : text.find_first_of(std::string{wanted, other}, at);
        if (hit == std::string_view::npos || hit + part.size() - offset > text.size())
            return std::string_view::npos;
        if (equalsIgnoreCase(text.substr(hit - offset, part.size()), part))
            return hit - offset;
        // The loop's ++at then resumes the search just after this hit, since no match starts at
        // hit - offset.
        at = hit;
    }
    return std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at the same place forever, so the text comes back unchanged.
    if (from.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    // Matches do not overlap, and inserted text is not searched again: "aaa" with "aa" replaced by
    // "b" gives "ba".
    while (true) {
        size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        result.append(text.substr(pos, hit - pos));
        result.append(to);
        pos = hit + from.size();
    }
    result.append(text.substr(pos));
    return result;
}

// The parts are views into text and live only as long as it does. An empty separator gives the
// whole text as one part, and an empty text gives one empty part. "a,,b" split at "," gives "a",
// "", "b".
std::vector<std::string_view> splitView(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (true) {
        size_t hit = separator.empty() ? std::string_view::npos : text.find(separator, pos);
        if (hit == std::string_view::npos) {
            parts.push_back(text.substr(pos));
            return parts;
        }
        parts.push_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    auto views = splitView(text, separator);
    return {views.begin(), views.end()};
}

std::vector<std::string> split(std::string_view text, char separator) {
    // The view of the local parameter is used only inside this call, because split copies the
    // parts into strings.
    return split(text, std::string_view(&separator, 1));
}

namespace {

// Only ever sets highByte, never clears it, so callers start it false and the vector scanners can
// pass on what they found in whole blocks.
const char* findLineEndBytewise(const char* from, const char* end, bool& highByte) {
    for (; from < end; ++from) {
        if (*from == '\r' || *from == '\n')
            return from;
        highByte = highByte || static_cast<unsigned char>(*from) >= 0x80;
    }
    return end;
}

#if defined(__x86_64__)
// 32 bytes per step, for processors that have AVX2 (chosen at run time).
__attribute__((target("avx2"))) const char* findLineEndAvx2(const char* from, const char* end,
                                                            bool& highByte) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    __m256i seen = _mm256_setzero_si256();
    for (; end - from >= 32; from += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), _mm256_cmpeq_epi8(bytes, lf));
        // The movemask has one bit per byte of the block, so the lowest set bit is the first CR or
        // LF. With lineEnds = 0b1000 the end is byte 3, and before = 0b111 keeps bytes 0 to 2.
        if (const unsigned lineEnds = unsigned(_mm256_movemask_epi8(ends)); lineEnds != 0) {
            // Only the bytes before the line end count; those after it belong to the next line.
            const unsigned before = (1u << __builtin_ctz(lineEnds)) - 1;
            // seen holds the OR of every earlier whole block, so its top bits show any byte from
            // 128 up there.
            highByte = highByte || _mm256_movemask_epi8(seen) != 0 ||
                       (unsigned(_mm256_movemask_epi8(bytes)) & before) != 0;
            return from + __builtin_ctz(lineEnds);
        }
        seen = _mm256_or_si256(seen, bytes);
    }
    // Fewer than 32 bytes remain; the byte loop finishes them and carries the flag on.
    highByte = highByte || _mm256_movemask_epi8(seen) != 0;
    return findLineEndBytewise(from, end, highByte);
}
#endif

#if defined(__SSE2__)
// The same steps as the AVX2 scanner, with 16-byte blocks. It needs no run-time check, since it is
// built only when the compiler targets SSE2.
const char* findLineEndSse2(const char* from, const char* end, bool& highByte) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i seen = _mm_setzero_si128();
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
        if (const unsigned lineEnds = unsigned(_mm_movemask_epi8(ends)); lineEnds != 0) {
            const unsigned before = (1u << __builtin_ctz(lineEnds)) - 1;
            highByte = highByte || _mm_movemask_epi8(seen) != 0 ||
                       (unsigned(_mm_movemask_epi8(bytes)) & before) != 0;
            return from + __builtin_ctz(lineEnds);
        }
        seen = _mm_or_si128(seen, bytes);
    }
    highByte = highByte || _mm_movemask_epi8(seen) != 0;
    return findLineEndBytewise(from, end, highByte);
}
#endif

using LineEndFinder = const char* (*)(const char*, const char*, bool&);

LineEndFinder bestLineEndFinder() {
#if defined(__x86_64__)
    // The CPU data must be filled in before __builtin_cpu_supports reads it.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return findLineEndAvx2;
#endif
#if defined(__SSE2__)
    return findLineEndSse2;
#else
    return findLineEndBytewise;
#endif
}

} // namespace

const char* findLineEnd(const char* from, const char* end, bool& highByte) {
    // The local static is set once, at the first call, and the language makes racing first calls
    // wait for that single setup.
    static const LineEndFinder finder = bestLineEndFinder();
    return finder(from, end, highByte);
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Each line is copied out of the view that forEachLine passes.
    forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string result;
    // The separator goes only between parts, so an empty vector gives an empty string and a single
    // part comes back alone.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result.append(separator);
        result.append(parts[i]);
    }
    return result;
}

std::optional<std::int64_t> parseInt(std::string_view text) {
    // Blanks are trimmed first and one leading '+' is dropped, because std::from_chars accepts a
    // '-' but no '+'.
    text = trimView(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed and the value must fit. " 42 " gives 42. "12a" stops at 'a',
    // and a value past the int64 range reports out of range; both give nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string groupThousands(std::int64_t number) {
    std::string digits = std::to_string(number);
    // Commas go in from the right, three digits apart, while at is above 3 and digits[at - 4] is
    // no '-'. Tracing "-1234567": at 8 a comma goes before "567", at 5 one goes before "234", and
    // at 2 the loop ends with "-1,234,567". "-123" stops at once.
    for (size_t at = digits.size(); at > 3 && digits[at - 4] != '-'; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

} // namespace tessix

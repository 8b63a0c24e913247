#include "compare/text_normaliser.h"

#include "util/strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace tessix {

namespace {

struct Replacement {
    std::string_view pattern;
    std::string_view replacement;
};

// In this order; each applied until its pattern is gone.
constexpr Replacement kReplacements[] = {
    {"\t", " "},   {"time (7)", "TIME"}, {"latin1_general_ci_as", "SQL_Latin1_General_CP1_CI_AS"},
    {" (", "("},   {" = null", "=NULL"}, {"[dbo].", ""},
    {" as ", " "}, {" = ", "="},         {", ", ","},
};

constexpr Replacement kOwnerReplacement = {"[dbo].", ""};

void lowerInPlace(std::string& text) {
    for (char& c : text)
        c = lowerAscii(c);
}

// The first occurrence of the lower-case `pattern` in text from `from`, ignoring ASCII letter case.
size_t findIgnoringCase(std::string_view text, std::string_view pattern, size_t from) {
    if (pattern.size() > text.size())
        return std::string_view::npos;
    const char first = pattern[0];
    const char firstUpper = (first >= 'a' && first <= 'z') ? char(first - 32) : first;
    for (size_t at = from; at + pattern.size() <= text.size(); ++at) {
        if (text[at] != first && text[at] != firstUpper)
            continue;
        size_t i = 1;
        while (i < pattern.size() && lowerAscii(text[at + i]) == pattern[i])
            ++i;
        if (i == pattern.size())
            return at;
    }
    return std::string_view::npos;
}

// The index of the pattern's character to look for first: the first that is neither a letter nor a blank
// (rarer in object texts than blanks and letters), else the first that is not a blank.
size_t anchorOf(std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != ' ' && !std::isalpha(static_cast<unsigned char>(pattern[i])))
            return i;
    const size_t first = pattern.find_first_not_of(' ');
    return first == std::string_view::npos ? 0 : first;
}

// The first occurrence of `pattern` in text from `from`: memchr for its anchor character, then a compare.
size_t findExact(std::string_view text, std::string_view pattern, size_t anchor, size_t from) {
    const char key = pattern[anchor];
    for (size_t at = from + anchor; at < text.size();) {
        const void* hit = std::memchr(text.data() + at, key, text.size() - at);
        if (!hit)
            return std::string_view::npos;
        const size_t found = size_t(static_cast<const char*>(hit) - text.data());
        const size_t start = found - anchor;
        if (start + pattern.size() <= text.size() && text.compare(start, pattern.size(), pattern) == 0)
            return start;
        at = found + 1;
    }
    return std::string_view::npos;
}

// One left-to-right pass; false when the pattern did not occur.
bool replaceOnce(std::string& text, std::string_view pattern, std::string_view replacement, bool ignoreCase) {
    const size_t anchor = anchorOf(pattern);
    auto find = [&](size_t from) {
        return ignoreCase ? findIgnoringCase(text, pattern, from) : findExact(text, pattern, anchor, from);
    };
    size_t hit = find(0);
    if (hit == std::string::npos)
        return false;
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (; hit != std::string::npos; hit = find(pos)) {
        result.append(text, pos, hit - pos);
        result.append(replacement);
        pos = hit + pattern.size();
    }
    result.append(text, pos, std::string::npos);
    text.swap(result);
    return true;
}

// Runs of blanks made one blank.
void collapseBlanks(std::string& text) {
    if (text.find("  ") == std::string::npos)
        return;
    const auto last =
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; });
    text.erase(last, text.end());
}

// Lines in their compare order when the line order does not count: by trimmed text ignoring case, then as
// written. Any total order serves, since the sorted lines only decide equality.
void sortLines(std::vector<std::string_view>& lines) {
    std::sort(lines.begin(), lines.end(), [](std::string_view a, std::string_view b) {
        const std::string_view ta = trimView(a);
        const std::string_view tb = trimView(b);
        const size_t common = std::min(ta.size(), tb.size());
        for (size_t i = 0; i < common; ++i) {
            const char la = lowerAscii(ta[i]);
            const char lb = lowerAscii(tb[i]);
            if (la != lb)
                return static_cast<unsigned char>(la) < static_cast<unsigned char>(lb);
        }
        if (ta.size() != tb.size())
            return ta.size() < tb.size();
        return a < b;
    });
}

std::string joinedLines(std::string_view text, bool isTable, const CompareOptions& options) {
    std::vector<std::string_view> lines;
    forEachLine(text, [&lines](std::string_view line) { lines.push_back(line); });
    if (isTable && options.sortFields)
        sortLines(lines);
    std::string joined;
    joined.reserve(text.size() + 2);
    for (std::string_view line : lines) {
        if (options.trim)
            line = trimView(line);
        if (options.ignoreComments && trimView(line).starts_with("--"))
            line = {};
        joined += line;
        joined += kCrLf;
    }
    return joined;
}

// Every line appended after one blank.
std::string asSingleLine(std::string_view text) {
    std::string single;
    single.reserve(text.size() + 1);
    forEachLine(text, [&single](std::string_view line) {
        single += ' ';
        single += line;
    });
    return single;
}

} // namespace

void replaceUntilGone(std::string& text, std::string_view pattern, std::string_view replacement,
                      bool ignoreCase) {
    if (pattern.empty())
        return;
    while (replaceOnce(text, pattern, replacement, ignoreCase)) {
    }
}

std::string normaliseObjectText(std::string_view text, bool isTable, const CompareOptions& options,
                                std::string_view owner) {
    std::string normal = joinedLines(text, isTable, options);
    if (!options.ignoreOwners && !owner.empty())
        normal = "owner " + std::string(owner) + "\r\n" + normal;
    // Lower-cased first, the patterns are found with a plain search; the result is the same, since the text
    // ends lower-cased anyway.
    const bool ignoreCase = options.caseSensitive;
    if (!options.caseSensitive)
        lowerInPlace(normal);
    for (const Replacement& r : kReplacements) {
        if (!options.ignoreOwners && r.pattern == kOwnerReplacement.pattern)
            continue;
        replaceUntilGone(normal, r.pattern, r.replacement, ignoreCase);
    }
    if (options.singleLine) {
        normal = asSingleLine(normal);
        if (options.trim)
            collapseBlanks(normal);
    }
    replaceUntilGone(normal, " ,", ",", ignoreCase);
    replaceUntilGone(normal, ", ", ",", ignoreCase);
    if (!options.caseSensitive)
        lowerInPlace(normal);
    return options.trim ? trim(normal) : normal;
}

} // namespace tessix

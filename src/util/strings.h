#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tessix {

// Blanks, TABs, CR and LF (and other control characters) are trimmed, as the rest of the system trims.
std::string_view trimView(std::string_view text);
std::string trim(std::string_view text);
std::string trimRight(std::string_view text);

// ASCII lower / upper case; bytes above 127 are kept as they are.
// "A".."Z" as "a".."z"; every other byte as it is.
constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool containsIgnoreCase(std::string_view text, std::string_view part);
// Where `part` first occurs in the text with ASCII case ignored, or npos; copies nothing, and scans fast
// when the part holds a character that is no letter.
size_t findIgnoreCase(std::string_view text, std::string_view part);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);

// Every occurrence of `from` replaced by `to`, scanning left to right without rescanning the output.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Splits at every occurrence of the separator: n separators give n + 1 parts.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::vector<std::string_view> splitView(std::string_view text, std::string_view separator);
std::vector<std::string> split(std::string_view text, char separator);

// Splits text into lines at CR LF, LF or CR; the line ends are dropped. An empty text gives no lines;
// a text ending in a line end gives no empty last line.
std::vector<std::string> splitLines(std::string_view text);

// The first CR or LF in [from, end), or end. Sets `highByte` when a byte from 128 up comes before it, so a
// caller learns in the same pass whether the line is ASCII.
const char* findLineEnd(const char* from, const char* end, bool& highByte);

// Calls onLine(std::string_view line) for every line of splitLines(text), without copying; or, when it
// takes two arguments, onLine(line, bool ascii), where ascii tells that the line has only bytes below 128.
template <class OnLine> void forEachLine(std::string_view text, OnLine&& onLine) {
    const char* pos = text.data();
    const char* const end = pos + text.size();
    while (pos < end) {
        bool highByte = false;
        const char* lineEnd = findLineEnd(pos, end, highByte);
        const std::string_view line(pos, size_t(lineEnd - pos));
        if constexpr (std::is_invocable_v<OnLine, std::string_view, bool>)
            onLine(line, !highByte);
        else
            onLine(line);
        if (lineEnd == end)
            return;
        pos = lineEnd + ((*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1);
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator);

// A whole decimal integer (optional sign, surrounding blanks allowed), or nothing.
std::optional<std::int64_t> parseInt(std::string_view text);

// The number in decimal with its thousands grouped by ",": "-1,234,567".
std::string groupThousands(std::int64_t number);

inline constexpr std::string_view kCrLf = "\r\n";

} // namespace tessix

#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// Blanks, TABs, CR and LF (and other control characters) are trimmed, as the rest of the system trims.
std::string_view trimView(std::string_view text);
std::string trim(std::string_view text);
std::string trimRight(std::string_view text);

// ASCII lower / upper case; bytes above 127 are kept as they are.
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool containsIgnoreCase(std::string_view text, std::string_view part);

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

// Calls onLine(std::string_view) for every line of splitLines(text), without copying. Line ends are found
// with memchr, so long texts are split at memory speed.
template <class OnLine> void forEachLine(std::string_view text, OnLine&& onLine) {
    if (text.empty())
        return;
    const char* pos = text.data();
    const char* const end = pos + text.size();
    auto find = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, size_t(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    // Each search result stays valid until the walk passes it, so every byte is scanned once per character.
    const char* nextLf = find(pos, '\n');
    const char* nextCr = find(pos, '\r');
    while (pos < end) {
        if (nextLf < pos)
            nextLf = find(pos, '\n');
        if (nextCr < pos)
            nextCr = find(pos, '\r');
        const char* lineEnd = nextLf < nextCr ? nextLf : nextCr;
        onLine(std::string_view(pos, size_t(lineEnd - pos)));
        if (lineEnd == end)
            return;
        pos = lineEnd + ((*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1);
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator);

// A whole decimal integer (optional sign, surrounding blanks allowed), or nothing.
std::optional<std::int64_t> parseInt(std::string_view text);

inline constexpr std::string_view kCrLf = "\r\n";

} // namespace tessix

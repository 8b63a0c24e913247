/*
 * Provides text helpers for store files. Escape and unescape turn a multi-line value into section
 * lines and back. replaceSectionLines swaps one section's lines inside a file.
 * normalisedStoreLines turns a store into a sorted list for comparing two stores.
 */
#include "project/store_format.h"

#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

bool isHeader(std::string_view line) {
    return startsWith(line, "[");
}

} // namespace

std::string Escape(std::string_view value) {
    // Example: " a\n\nb " gives lines "a", "", "b", then ">a", ">", ">b" joined with CR LF.
    std::vector<std::string> lines = splitLines(trim(value));
    for (std::string& line : lines)
        line.insert(0, ">");
    return trim(join(lines, kCrLf));
}

std::string unescape(std::string_view value) {
    std::vector<std::string> lines = splitLines(value);
    for (std::string& line : lines)
        if (startsWith(line, ">"))
            line.erase(0, 1);
    return trim(join(lines, kCrLf));
}

std::vector<std::string> replaceSectionLines(const std::vector<std::string>& fileLines, std::string_view name,
                                             const std::vector<std::string>& sectionLines) {
    const std::string header = "[" + std::string(name) + "]";
    const auto start = std::find(fileLines.begin(), fileLines.end(), header);
    // Lines before the header are kept. When the header is missing, these are all of the file's
    // lines, and the new section goes at the end.
    std::vector<std::string> result(fileLines.begin(), start);
    result.push_back(header);
    result.insert(result.end(), sectionLines.begin(), sectionLines.end());
    if (start == fileLines.end())
        return result;
    // The old section ends at the next line starting with "["; its lines are dropped, and
    // everything from that header on is kept.
    const auto next =
        std::find_if(start + 1, fileLines.end(), [](const std::string& line) { return isHeader(line); });
    result.insert(result.end(), next, fileLines.end());
    return result;
}

std::vector<std::string> normalisedStoreLines(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    std::string header;
    for (const std::string& line : lines) {
        if (isHeader(line)) {
            header = line;
            result.push_back(line);
        } else {
            // Lines above the first header get an empty prefix.
            result.push_back(header + line);
        }
    }
    // Sorting also hides the order of lines within a section.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace tessix

/*
 * Reads sections and keys from a list of text lines. readIniSection builds the bracketed header
 * and collects the lines under it, and readIniSectionValue joins and trims that result.
 */
#include "util/ini_sections.h"

#include "util/strings.h"

namespace tessix {

std::vector<std::string> readIniSection(const std::vector<std::string>& lines, std::string_view name,
                                        bool ignoreCase) {
    // Brackets are added only when the name lacks a leading "[": "db" is looked up as "[db]", and
    // "[db]" is used as given.
    std::string wanted;
    if (!name.starts_with("["))
        wanted += '[';
    wanted += name;
    if (!name.starts_with("["))
        wanted += ']';
    std::vector<std::string> collected;
    bool open = false;
    for (const std::string& line : lines) {
        // Blank lines are neither collected nor treated as headers, so they never close an open
        // section.
        if (trimView(line).empty())
            continue;
        if (!line.starts_with("[")) {
            if (open)
                collected.push_back(line);
            continue;
        }
        open = ignoreCase ? equalsIgnoreCase(line, wanted) : line == wanted;
        if (!open && !collected.empty())
            break;
    }
    return collected;
}

std::string readIniSectionValue(const std::vector<std::string>& lines, std::string_view name) {
    return trim(join(readIniSection(lines, name), kCrLf));
}

std::string readIniKey(const std::vector<std::string>& lines, std::string_view key) {
    // The "=" in the prefix keeps key "name" from matching a line "names=x".
    const std::string prefix = std::string(key) + "=";
    for (const std::string& line : lines)
        if (line.starts_with(prefix))
            return line.substr(prefix.size());
    return {};
}

} // namespace tessix

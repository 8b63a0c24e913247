/*
 * Builds the session texts that incremental and custom runs send, from the stored state, and
 * splits table lists typed by the user. Both kinds of session text start by stripping the "..."
 * prefixes; the custom text is then rebuilt section by section by the overload that takes
 * sections.
 */
#include "backup/session_text.h"

#include "util/ini_sections.h"
#include "util/strings.h"

namespace tessix {

namespace {

constexpr std::string_view kNoActionTaken = "no_action_taken";
constexpr std::string_view kSkipTable = "skip_table";

std::string withoutBrackets(std::string_view name) {
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    return std::string(name);
}

} // namespace

std::string withoutStatePrefixes(std::string_view text) {
    // Every "..." is removed wherever it appears, not only at the start of a line.
    return replaceAll(text, kStatePrefix, "");
}

std::string incrementalSessionText(std::string_view storedState) {
    // "no_action_taken" is removed wherever it appears, even inside a longer line, before the
    // whole text is trimmed.
    return trim(replaceAll(withoutStatePrefixes(storedState), kNoActionTaken, ""));
}

std::string customSessionText(std::string_view storedState, const std::vector<std::string>& tables) {
    const std::vector<std::string> state = splitLines(withoutStatePrefixes(storedState));
    std::vector<SessionTableSection> sections;
    for (const std::string& table : tables) {
        // Every requested table gets a section, even one that the state does not hold.
        SessionTableSection& section = sections.emplace_back(SessionTableSection{table, {}});
        for (const std::string& line : readIniSection(state, "[" + table + "]", true)) {
            std::string entry = trim(line);
            // Markers are matched only as whole trimmed lines, with exact letter case.
            if (entry != kSkipTable && entry != kNoActionTaken)
                section.lines.push_back(std::move(entry));
        }
    }
    return customSessionText(sections);
}

std::string customSessionText(const std::vector<SessionTableSection>& sections) {
    std::string text = "[job_type]\r\ncustom_backup\r\n";
    for (const SessionTableSection& section : sections) {
        text += "[" + section.table + "]\r\n";
        for (const std::string& line : section.lines)
            text += line + "\r\n";
    }
    // The container list repeats the section names, in the same order.
    text += "[container_tables]\r\n";
    for (const SessionTableSection& section : sections)
        text += section.table + "\r\n";
    return text;
}

std::vector<std::string> tableNamesOfList(std::string_view list) {
    std::vector<std::string> names;
    for (const std::string& part : split(list, ','))
        if (std::string name = withoutBrackets(trim(part)); !trim(name).empty())
            names.push_back(trim(name));
    return names;
}

} // namespace tessix

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// What every line of a stored state or next-session text begins with.
inline constexpr std::string_view kStatePrefix = "...";

// The text with every "..." removed.
std::string withoutStatePrefixes(std::string_view text);

// The session text of an incremental run: the stored next incremental state with every "..." and every
// "no_action_taken" removed, trimmed.
std::string incrementalSessionText(std::string_view storedState);

// The session text of a custom run of `tables`: "[job_type]", "custom_backup", then for each table its
// header and the lines of its section in the stored state (found ignoring case; "skip_table" and
// "no_action_taken" dropped, since the table was asked for), or the header alone, which lets the agent
// detect the table's fields; last "[container_tables]" and the names, one per line. Lines end with CR LF.
std::string customSessionText(std::string_view storedState, const std::vector<std::string>& tables);

// A table's section of a session text: its name and the lines under its header.
struct SessionTableSection {
    std::string table;
    std::vector<std::string> lines;
};

// The session text of a custom run of these sections: "[job_type]", "custom_backup", each section under its
// header "[" + table + "]", then "[container_tables]" and the tables, one per line. Lines end with CR LF.
std::string customSessionText(const std::vector<SessionTableSection>& sections);

// The names of a comma-separated list, trimmed, the empty ones left out and surrounding brackets removed.
std::vector<std::string> tableNamesOfList(std::string_view list);

} // namespace tessix

#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// One statement of the SQL history list.
struct SqlHistoryEntry {
    std::string number; // count + 1 at the time it was added, as text
    std::string text;   // the statement in one line ("#" for its line breaks)
    std::string time;   // "yyyy-mm-dd hh:nn:ss"
};

// The project's SQL history: the list shown in the window and the "History.log" file beside it.
class SqlHistory {
public:
    // The log file statements are appended to; empty for none.
    void setLogFile(const std::filesystem::path& file) { m_logFile = file; }
    // Empties the list (the log file stays).
    void clear();

    // Records a statement unless its one-line form is empty or equals the last entry's; returns whether it
    // was recorded. The log gets "----", the time, the statement as given and an empty line; failures to
    // write it are ignored.
    bool addToSqlHistory(std::string_view statement);

    // The statement in one line: CR and LF become "#", trailing "#" are removed and "##" collapse to "#".
    static std::string oneLineForm(std::string_view statement);

    // The entry's text with every "#" turned back into CR LF (what "Copy object text" puts on the clipboard).
    std::string copyText(size_t index) const;

    const std::vector<SqlHistoryEntry>& entries() const { return m_entries; }

    // Called after every change of the list.
    std::function<void()> onChanged;

private:
    void changed() const;

    std::filesystem::path m_logFile;
    std::vector<SqlHistoryEntry> m_entries;
};

} // namespace tessix

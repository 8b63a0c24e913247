#pragma once

#include "client/backup_type.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// Follows a run through the replies of "get_backup_progress": each poll hands over one reply, and the
// follower keeps the lines of the progress file read so far, tells the newest lines and how the run
// stands, and at the end gives the sections the run wrote ("progress details", "debug messages", the
// next-session text). Plain logic: the caller polls and waits.
class BackupProgressFollower {
public:
    enum class State {
        Running,        // keep polling
        NoActiveBackup, // nothing was ever reported: no run of this type is going on
        Completed,      // "<completed>"
        Canceled,       // "<canceled>"
    };

    // A line of the progress file as reported: the table it is about, and for a line counting the rows of a
    // table whose rows are estimated (setTableRowEstimate), how far that table is in percent.
    struct Line {
        std::string text;
        std::string table;
        std::optional<int> tablePercent;
        bool operator==(const Line&) const = default;
    };

    explicit BackupProgressFollower(BackupType type) : m_type(type) {}

    // Takes the reply of one poll and returns the state it leaves the run in.
    State take(std::string_view reply);
    State state() const { return m_state; }

    // The progress lines of the last reply, oldest first (the lines of its "progress" section).
    const std::vector<Line>& newLines() const { return m_newLines; }
    // Every line of the progress file read so far.
    const std::vector<std::string>& progressFile() const { return m_progressFile; }
    // The status the desktop shows: "Incremental backup -- completed", "Custom backup -- canceled",
    // "There are no active backups"; empty while running.
    std::string statusText() const;

    // A section of the progress file read so far ("progress details", "debug messages").
    std::string section(std::string_view name) const;
    // The next-session text the run wrote: "database_backup" for an incremental run, "database_backup_CUSTOM"
    // for a custom one, each line with its "..." as the agent wrote it.
    std::string nextSessionText() const;

    // Whether the caller's own run request is still going: the run starts its progress file afresh, so while
    // it goes a poll that finds no line yet leaves the run Running rather than NoActiveBackup.
    void setOwnRunGoing(bool going) { m_ownRunGoing = going; }
    // The number of new rows the run is expected to take from the table.
    void setTableRowEstimate(const std::string& table, std::int64_t rows);

private:
    // Follows the table and row that the line reports.
    Line note(const std::string& line);

    BackupType m_type;
    State m_state = State::Running;
    std::vector<Line> m_newLines;
    std::vector<std::string> m_progressFile;
    bool m_anyLine = false;
    bool m_ownRunGoing = false;
    std::string m_currentTable;
    std::map<std::string, std::int64_t> m_rowEstimates;
};

} // namespace tessix

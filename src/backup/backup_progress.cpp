/*
 * Turns each polled reply into progress. The lines between "[progress]" and the last
 * "[stream_position]" are appended to the kept file. Those before the first bracketed line become
 * the newest lines, and note tracks each one's table and percent. The state becomes final, and
 * later replies are ignored, when a reply shows "<completed>" or "<canceled>", or when a poll
 * finds nothing before any line was ever seen and no own run is going.
 */
#include "backup/backup_progress.h"

#include "util/ini_sections.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

constexpr std::string_view kTableLine = "backing up table: ";
constexpr std::string_view kRowLine = "processing row: ";

// The lines of the progress file a reply carries: those between "[progress]" and the last
// "[stream_position]" (progress lines may start with "[" themselves, so the usual section rule that a
// bracketed line ends a section would cut them short).
std::vector<std::string> progressFileLines(std::string_view reply) {
    std::vector<std::string> lines = splitLines(reply);
    const auto start = std::find(lines.begin(), lines.end(), "[progress]");
    if (start == lines.end())
        return {};
    auto end = lines.end();
    // Each later "[stream_position]" moves the end, so the last one wins; with none, every line
    // after "[progress]" is kept.
    for (auto at = start + 1; at != lines.end(); ++at)
        if (*at == "[stream_position]")
            end = at;
    return {start + 1, end};
}

bool hasLine(const std::vector<std::string>& lines, std::string_view wanted) {
    return std::any_of(lines.begin(), lines.end(),
                       [wanted](const std::string& line) { return trimView(line) == wanted; });
}

} // namespace

BackupProgressFollower::State BackupProgressFollower::take(std::string_view reply) {
    // Every state but Running is final, so later replies are not read.
    if (m_state != State::Running)
        return m_state;
    const std::vector<std::string> lines = progressFileLines(reply);
    m_newLines.clear();
    bool inProgressSection = true;
    for (const std::string& line : lines) {
        m_progressFile.push_back(line);
        // Once a line starts with "[", this and every later line of the reply belong to other
        // sections and go only into the kept file.
        inProgressSection = inProgressSection && !line.starts_with("[");
        if (inProgressSection && !trimView(line).empty())
            m_newLines.push_back(note(trim(line)));
    }
    if (hasLine(lines, "<completed>"))
        return m_state = State::Completed;
    if (hasLine(lines, "<canceled>"))
        return m_state = State::Canceled;
    // m_anyLine still holds earlier polls here, so this fires only while no line was ever seen.
    if (m_newLines.empty() && !m_anyLine)
        return m_state = m_ownRunGoing ? State::Running : State::NoActiveBackup;
    m_anyLine = m_anyLine || !m_newLines.empty();
    return m_state;
}

BackupProgressFollower::Line BackupProgressFollower::note(const std::string& line) {
    if (line.starts_with(kTableLine))
        m_currentTable = line.substr(kTableLine.size());
    Line noted{line, m_currentTable, std::nullopt};
    const std::optional<std::int64_t> row =
        line.starts_with(kRowLine) ? parseInt(std::string_view(line).substr(kRowLine.size())) : std::nullopt;
    const auto estimate = m_rowEstimates.find(m_currentTable);
    // Integer division, then a clamp: row 250 of an estimate of 1,000 gives 25, row 999 gives 99
    // and row 1,500 gives 100; a missing or zero estimate leaves no percent.
    if (row && estimate != m_rowEstimates.end() && estimate->second > 0)
        noted.tablePercent = int(std::clamp<std::int64_t>(*row * 100 / estimate->second, 0, 100));
    return noted;
}

std::string BackupProgressFollower::statusText() const {
    const std::string kind = m_type == BackupType::Custom ? "Custom backup" : "Incremental backup";
    switch (m_state) {
    case State::Running:
        return {};
    case State::NoActiveBackup:
        return "There are no active backups";
    case State::Completed:
        return kind + " -- completed";
    case State::Canceled:
        return kind + " -- canceled";
    }
    return {};
}

std::string BackupProgressFollower::section(std::string_view name) const {
    return readIniSectionValue(m_progressFile, name);
}

std::string BackupProgressFollower::nextSessionText() const {
    return section(m_type == BackupType::Custom ? "database_backup_CUSTOM" : "database_backup");
}

void BackupProgressFollower::setTableRowEstimate(const std::string& table, std::int64_t rows) {
    m_rowEstimates[table] = rows;
}

} // namespace tessix

/*
 * Keeps the history list in memory and mirrors each recorded statement to the log file; every
 * change to the list goes through changed(), which fires onChanged.
 */
#include "workspace/results/sql_history.h"

#include "util/date_time.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

void SqlHistory::clear() {
    m_entries.clear();
    changed();
}

std::string SqlHistory::oneLineForm(std::string_view statement) {
    std::string line = replaceAll(replaceAll(statement, "\r", "#"), "\n", "#");
    while (!line.empty() && line.back() == '#')
        line.pop_back();
    // A single replaceAll pass only halves runs of "#": "a####b" becomes "a##b", so it repeats
    // until none are left, giving "a#b".
    while (contains(line, "##"))
        line = replaceAll(line, "##", "#");
    return line;
}

bool SqlHistory::addToSqlHistory(std::string_view statement) {
    std::string line = oneLineForm(statement);
    if (line.empty())
        return false;
    // Only the previous entry is compared, so a statement run again after a different one is
    // recorded again.
    if (!m_entries.empty() && m_entries.back().text == line)
        return false;
    std::string time = formatDateTime(nowLocal(), "yyyy-mm-dd hh:nn:ss");
    m_entries.push_back({std::to_string(m_entries.size() + 1), line, time});
    if (!m_logFile.empty()) {
        try {
            appendLineToLog(m_logFile, "----\r\n" + time + "\r\n" + std::string(statement) + "\r\n");
        } catch (const Error&) {
            // The history list is what the user sees; a log that cannot be written is not worth a box.
        }
    }
    changed();
    return true;
}

std::string SqlHistory::copyText(size_t index) const {
    if (index >= m_entries.size())
        return {};
    // Blank lines were collapsed into one "#" when recorded, so they do not come back here.
    return replaceAll(m_entries[index].text, "#", "\r\n");
}

void SqlHistory::changed() const {
    if (onChanged)
        onChanged();
}

} // namespace tessix

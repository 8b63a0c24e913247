/*
 * Reads a volume line by line and builds its VolumeSummary: the header sections, the table blocks
 * with their row counts, the index, and the problems, each with a line number. examineVolume hands
 * every line and its number to Examiner::line, which acts on the section opened by the last
 * header. finish runs after the last line, because the index can only be checked against blocks
 * once every block is known. The problems are then sorted stably by line, so the index checks made
 * at the end fall into place.
 */
#include "backup/volume_examine.h"

#include "backup/volume_lines.h"
#include "backup/volume_listing.h"
#include "util/strings.h"

#include <algorithm>
#include <filesystem>

namespace tessix {

namespace {

// The UTF-8 bytes of U+FFFD; a line that holds them is reported as invalid text.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::int64_t cellCount(std::string_view line) {
    // The cells are the tabs plus one, so an empty line still counts 1.
    return std::int64_t(std::count(line.begin(), line.end(), '\t')) + 1;
}

bool isFiveDigits(std::string_view text) {
    return text.size() == 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits "a<separator>b" at the last separator; false when there is none.
bool splitLast(std::string_view text, std::string_view separator, std::string& head, std::string& tail) {
    const size_t at = text.rfind(separator);
    if (at == std::string_view::npos)
        return false;
    head = text.substr(0, at);
    tail = text.substr(at + separator.size());
    return true;
}

bool readTableDetail(std::string_view line, TableDetail& detail) {
    std::string range;
    // "orders: 1 .. 20" gives the table "orders", from "1" and to "20"; splitting at the last ": "
    // leaves a table name that contains ": " intact.
    return splitLast(line, ": ", detail.table, range) && splitLast(range, " .. ", detail.from, detail.to) &&
           !detail.table.empty();
}

// "...[orders].id: >10 .. <=20" or "...[orders].updated_dt: 2024-01-01 00:00:00.000 .. 2024-02-01 ...".
bool readFieldRange(std::string_view line, FieldRange& range) {
    if (!line.starts_with("...["))
        return false;
    line.remove_prefix(4);
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos)
        return false;
    std::string values;
    // The table and the field split at the last "]." before the first ": ". "[orders].id: >10 ..
    // <=20" gives "orders", "id", ">10" and "<=20".
    if (!splitLast(line.substr(0, colon), "].", range.table, range.field) ||
        !splitLast(line.substr(colon + 2), " .. ", range.from, range.to))
        return false;
    // The values count as row ids only when both markers are present; otherwise they are kept as
    // written.
    range.rowId = range.from.starts_with('>') && range.to.starts_with("<=");
    if (range.rowId) {
        range.from.erase(0, 1);
        range.to.erase(0, 2);
    }
    return true;
}

bool readIndexEntry(std::string_view line, IndexEntry& entry) {
    std::string count;
    if (!splitLast(line, "|", entry.table, count)) {
        // A line without "|" names a table with no count, so that entry is only checked for a
        // matching block.
        entry.table = line;
    } else if (!(entry.rowCount = parseInt(count))) {
        return false;
    }
    entry.updates = entry.table.ends_with(kUpdatesSuffix);
    if (entry.updates)
        entry.table.resize(entry.table.size() - kUpdatesSuffix.size());
    return true;
}

class Examiner {
public:
    explicit Examiner(VolumeSummary& summary) : m_summary(summary) {}

    void line(std::string_view text, std::int64_t number) {
        m_number = number;
        if (number == 1)
            m_firstLine = text;
        // The listing follows the rule for reading a section: the first such section that has lines.
        if (m_indexSection.take(text))
            m_indexedTables.emplace_back(text.substr(0, text.find('|')));
        if (m_listSection.take(text))
            m_summary.listedTables.emplace_back(text);
        if (text.find(kReplacementCharacter) != std::string_view::npos)
            problem("the line is not valid UTF-8 text");
        if (isSectionHeader(text))
            return header(text);
        // Inside a block, every line goes to tableLine, even an empty one, which ends the block.
        if (m_section == Section::Table)
            return tableLine(text);
        // Outside blocks, blank lines are ignored.
        if (text.empty() || isBlankLine(text))
            return;
        switch (m_section) {
        case Section::None:
            return problem("the line is outside any section");
        case Section::StartTime:
            // Only the first non-blank line is kept; later ones are neither stored nor reported.
            return firstLineOnly(m_summary.startTime, text);
        case Section::JobId:
            if (!isFiveDigits(text))
                problem("the job id is not five digits");
            return firstLineOnly(m_summary.jobId, text);
        case Section::ListOfTables:
            return;
        case Section::TableDetails:
            return add(m_summary.tableDetails, text, readTableDetail, "not a line of [table details]");
        case Section::Ranges:
            return add(m_summary.ranges, text, readFieldRange, "not a line of [table.field: from .. to]");
        case Section::NextSession:
            m_summary.nextSession.emplace_back(text);
            return;
        case Section::Index:
            return add(m_summary.index, text, readIndexEntry, "not a line of [index]");
        case Section::Table:
        case Section::Ended:
            // After an empty line has ended a block, every non-header line is a problem until the
            // next header.
            return problem("the line is outside any section");
        }
    }

    void finish(std::int64_t lineCount, const std::string& fileName) {
        m_summary.lineCount = lineCount;
        m_summary.tables = chooseVolumeTables(m_indexedTables, m_summary.listedTables, m_firstLine, fileName);
        // A missing index is reported only once a job id has been seen. It takes the number
        // lineCount + 1, so it sorts after every real line.
        if (m_sawJobId && !m_sawIndex) {
            m_number = lineCount + 1;
            problem("the volume ends before its [index] section");
        }
        // Checked only now, because a block may come after the index line that names it.
        for (const auto& [entry, number] : m_indexLines)
            checkIndexEntry(entry, number);
    }

private:
    enum class Section {
        None,
        StartTime,
        JobId,
        ListOfTables,
        TableDetails,
        Ranges,
        NextSession,
        Index,
        Table,
        Ended
    };

    // Known headers must match exactly. Any other header opens a table block, and the reset below
    // makes the next line its schema line.
    void header(std::string_view text) {
        static const std::pair<std::string_view, Section> kSections[] = {
            {"[export start date/time]", Section::StartTime},
            {"[job id]", Section::JobId},
            {"[list of tables]", Section::ListOfTables},
            {"[table details]", Section::TableDetails},
            {"[table.field: from .. to]", Section::Ranges},
            {"[next_session_info]", Section::NextSession},
            {"[index]", Section::Index}};
        for (const auto& [name, section] : kSections) {
            if (text == name) {
                m_section = section;
                m_sawJobId = m_sawJobId || section == Section::JobId;
                m_sawIndex = m_sawIndex || section == Section::Index;
                return;
            }
        }
        m_section = Section::Table;
        TableHeader table = readTableHeader(text);
        TableBlockSummary& block = m_summary.blocks.emplace_back();
        block.table = std::move(table.table);
        block.updates = table.updates;
        block.headerLine = m_number;
        m_schemaColumns = 0;
    }

    void tableLine(std::string_view text) {
        // A block exists here, since the Table state is only set after a header has added one.
        TableBlockSummary& block = m_summary.blocks.back();
        if (text.empty()) {
            m_section = Section::Ended;
            return;
        }
        // The first line after the header is the schema; after it the column count is at least 1,
        // so the branch is not taken again for this block.
        if (m_schemaColumns == 0) {
            block.schemaLine = text;
            m_schemaColumns = cellCount(text);
            return;
        }
        // Comment lines are kept and not counted as rows.
        if (text.starts_with("//")) {
            block.comments.emplace_back(text.substr(2));
            return;
        }
        ++block.rowCount;
        // Only extra cells are flagged: with the schema "a\tb\tc", a row of 4 cells is reported
        // and a row of 2 is not.
        if (cellCount(text) > m_schemaColumns)
            problem("the row has more cells than the schema line has columns");
    }

    void firstLineOnly(std::string& field, std::string_view text) {
        if (field.empty())
            field = text;
    }

    template <class Entry, class Reader>
    void add(std::vector<Entry>& entries, std::string_view text, Reader read, const char* reason) {
        Entry entry;
        if (!read(text, entry))
            return problem(reason);
        // Index entries also keep their line number for the check in finish.
        if constexpr (std::is_same_v<Entry, IndexEntry>)
            m_indexLines.emplace_back(entry, m_number);
        entries.push_back(std::move(entry));
    }

    void checkIndexEntry(const IndexEntry& entry, std::int64_t number) {
        // The first block with the same table and updates flag is the one compared.
        const auto block = std::find_if(m_summary.blocks.begin(), m_summary.blocks.end(), [&](const auto& b) {
            return b.table == entry.table && b.updates == entry.updates;
        });
        // Set before reporting, so the problem carries the index line's number and not the last
        // line read.
        m_number = number;
        if (block == m_summary.blocks.end())
            return problem("the index names a block the file does not hold");
        // An entry without a count is only checked for a matching block.
        if (entry.rowCount && block->rowCount != *entry.rowCount)
            problem("the index counts " + std::to_string(*entry.rowCount) + " rows, the block holds " +
                    std::to_string(block->rowCount));
    }

    // Every problem takes the current line number in m_number.
    void problem(std::string reason) { m_summary.problems.push_back({m_number, std::move(reason)}); }

    VolumeSummary& m_summary;
    Section m_section = Section::None;
    std::int64_t m_number = 0;
    std::int64_t m_schemaColumns = 0;
    bool m_sawJobId = false;
    bool m_sawIndex = false;
    std::vector<std::pair<IndexEntry, std::int64_t>> m_indexLines;
    SectionFollower m_indexSection{"index"};
    SectionFollower m_listSection{"list of tables"};
    std::vector<std::string> m_indexedTables;
    std::string m_firstLine;
};

} // namespace

VolumeSummary examineVolume(const std::string& path, const std::atomic<bool>* cancel) {
    VolumeSummary summary;
    Examiner examiner(summary);
    VolumeLineReader reader(path, cancel);
    // The loop ends when next() gives no line; lineNumber() then serves as the file's line count.
    while (const std::string* line = reader.next())
        examiner.line(*line, reader.lineNumber());
    examiner.finish(reader.lineNumber(), std::filesystem::path(path).filename().string());
    // A stable sort keeps the problems of one line in the order they were found.
    std::stable_sort(summary.problems.begin(), summary.problems.end(),
                     [](const VolumeProblem& a, const VolumeProblem& b) { return a.line < b.line; });
    return summary;
}

} // namespace tessix

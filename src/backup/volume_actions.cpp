/*
 * Builds the texts that the volume views show: the head of a volume, its next-session section, and
 * the examine report. volumeExamineText runs examineVolume, writes the result with
 * writeVolumeSummary and then volumeProblemText for each problem, and turns an Error into a line
 * of the report instead of letting it escape.
 */
#include "backup/volume_actions.h"

#include "backup/volume_examine.h"
#include "backup/volume_lines.h"
#include "util/error.h"
#include "util/stream_lines.h"
#include "util/strings.h"

#include <filesystem>
#include <ostream>
#include <sstream>

namespace tessix {

namespace {

// Bounds the preview: reading stops after this many reads, or sooner at the first read that yields
// no lines.
constexpr int kPreviewReads = 3;

} // namespace

void requireExistingFile(const std::string& path) {
    std::error_code ignored;
    // With the error code, any failure to check counts as "not a file"; a directory fails too.
    if (!std::filesystem::is_regular_file(path, ignored))
        throw Error("File does not exist: " + path);
}

std::string volumePreview(const std::string& path) {
    requireExistingFile(path);
    LineReader reader(path, false);
    std::vector<std::string> lines;
    for (int read = 0; read < kPreviewReads; ++read) {
        std::vector<std::string> more = reader.getStreamLines();
        if (more.empty())
            break;
        lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return join(lines, kCrLf);
}

std::string volumeNextSession(const std::string& path) {
    return join(readVolumeSection(path, "next_session_info"), kCrLf);
}

void writeVolumeSummary(const VolumeSummary& summary, std::ostream& out) {
    // Start time, job id, tables and line count are always written; the later headings appear only
    // when their lists have entries.
    out << "start time: " << summary.startTime << "\njob id: " << summary.jobId << "\ntables:";
    for (const std::string& table : summary.tables)
        out << ' ' << table;
    out << "\nlines: " << summary.lineCount << '\n';
    if (!summary.tableDetails.empty())
        out << "table details:\n";
    for (const TableDetail& detail : summary.tableDetails)
        out << "  " << detail.table << ": " << detail.from << " .. " << detail.to << '\n';
    if (!summary.ranges.empty())
        out << "ranges:\n";
    for (const FieldRange& range : summary.ranges)
        out << "  [" << range.table << "]." << range.field << ": " << (range.rowId ? ">" : "") << range.from
            << " .. " << (range.rowId ? "<=" : "") << range.to << '\n';
    if (!summary.blocks.empty())
        out << "blocks:\n";
    for (const TableBlockSummary& block : summary.blocks)
        out << "  [" << block.table << (block.updates ? "..updates" : "") << "]\t" << block.rowCount
            << (block.rowCount == 1 ? " row" : " rows") << "\tline " << block.headerLine << '\n';
    if (!summary.nextSession.empty())
        out << "next session:\n";
    for (const std::string& line : summary.nextSession)
        out << "  " << line << '\n';
}

std::string volumeProblemText(const VolumeProblem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.reason;
}

std::string volumeExamineText(const std::string& path) {
    std::ostringstream text;
    try {
        const VolumeSummary summary = examineVolume(path);
        writeVolumeSummary(summary, text);
        // The problems come after the summary, in the line order that examineVolume sorted them
        // into.
        for (const VolumeProblem& problem : summary.problems)
            text << volumeProblemText(problem) << '\n';
    } catch (const Error& failure) {
        text << failure.what() << '\n';
    }
    return text.str();
}

} // namespace tessix

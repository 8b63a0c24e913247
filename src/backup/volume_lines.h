#pragma once

#include "util/error.h"
#include "util/stream_lines.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// How many bytes the volume readers take from the file at a time; memory stays bounded by this and the
// longest line.
inline constexpr size_t kVolumeReadSize = 1 << 20;

// Thrown by a volume operation that was asked to stop.
class VolumeCancelled : public Error {
public:
    VolumeCancelled() : Error("Cancelled") {}
};

// The lines of a backup volume or WXT file one at a time, decoded as UTF-8 (invalid sequences become
// U+FFFD) and numbered from 1; CR LF, CR and LF all end a line, and a byte-order mark at the start is
// dropped. Throws Error when the file cannot be opened or read, and VolumeCancelled when `cancel` is set
// (it is looked at before every read from the file).
class VolumeLineReader {
public:
    explicit VolumeLineReader(const std::string& path, const std::atomic<bool>* cancel = nullptr,
                              size_t readSize = kVolumeReadSize);

    // The next line, or null at the end; it stays valid until the next call.
    const std::string* next();
    // The number of the line next() gave last.
    std::int64_t lineNumber() const { return m_number; }

private:
    AnsiLineReader m_reader;
    const std::atomic<bool>* m_cancel;
    std::vector<std::string> m_lines;
    size_t m_next = 0;
    std::int64_t m_number = 0;
};

// A line that starts a section: it begins with "[". A row whose first cell begins with "[" reads as one
// too; volumes cannot tell the two apart.
inline bool isSectionHeader(std::string_view line) {
    return !line.empty() && line.front() == '[';
}

// True for a line that holds nothing but blanks.
bool isBlankLine(std::string_view line);

// True for the headers of the sections a run volume writes around its table blocks ("[job id]",
// "[index]", ...).
bool isRunSectionHeader(std::string_view line);

// The name between the brackets of a header line: "[orders]" gives "orders" (a missing "]" is tolerated).
std::string_view headerName(std::string_view header);

inline constexpr std::string_view kUpdatesSuffix = "..updates";

// A table block's header: the table and whether the block holds updated rows ("[orders..updates]").
struct TableHeader {
    std::string table;
    bool updates = false;
};

TableHeader readTableHeader(std::string_view header);

// Follows the rule for reading one section of a volume over its lines: the section's lines are those after
// the line equal to its header up to the next line that begins with "[", blank lines skipped; when the
// first such header has no lines, a later header of the same name is taken.
class SectionFollower {
public:
    // `name` with or without its brackets.
    explicit SectionFollower(std::string_view name);

    // True when `line`, the next line of the file, is a line of the section.
    bool take(std::string_view line);
    // True once the section had lines and ended.
    bool done() const { return m_state == State::Done; }

private:
    enum class State { Searching, Inside, Done };
    std::string m_header;
    State m_state = State::Searching;
    bool m_hadLines = false;
};

// The lines of one section of the file (SectionFollower), read to the section's end only.
std::vector<std::string> readVolumeSection(const std::string& path, std::string_view name);

} // namespace tessix

/*
 * Reads backup volumes one line at a time and picks out their sections. VolumeLineReader takes
 * batches of lines from the stream reader, hands them out one by one and counts them.
 * SectionFollower is fed every line in file order and answers whether that line belongs to the
 * section it follows. readVolumeSection joins the two and stops reading as soon as the section has
 * ended. The remaining helpers strip brackets and the "..updates" suffix from header lines.
 */
#include "backup/volume_lines.h"

#include "util/strings.h"
#include "util/text_file.h"

#include <array>

namespace tessix {

VolumeLineReader::VolumeLineReader(const std::string& path, const std::atomic<bool>* cancel, size_t readSize)
    : m_reader(path, readSize), m_cancel(cancel) {}

const std::string* VolumeLineReader::next() {
    // A new batch is read only after the last line of the current one was handed out, so the
    // cancel flag is checked once per read from the file, not once per line.
    if (m_next == m_lines.size()) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            throw VolumeCancelled();
        m_lines = m_reader.getStreamLinesUtf8();
        m_next = 0;
        // An empty batch marks the end; m_next and the batch size are both zero afterwards, so a
        // later call reads again.
        if (m_lines.empty())
            return nullptr;
        // m_number is still zero only before the first line is handed out, so only the file's very
        // first line can lose a byte-order mark.
        if (m_number == 0 && m_lines.front().starts_with(kUtf8ByteOrderMark))
            m_lines.front().erase(0, kUtf8ByteOrderMark.size());
    }
    ++m_number;
    // The returned pointer aims into m_lines, which the next refill replaces; that is why it stays
    // valid only until the next call.
    return &m_lines[m_next++];
}

bool isBlankLine(std::string_view line) {
    return trimView(line).empty();
}

bool isRunSectionHeader(std::string_view line) {
    // The match is exact, with brackets and case included: "[Index]" or "[index] " does not count.
    static constexpr std::array<std::string_view, 7> kHeaders = {"[export start date/time]",
                                                                 "[job id]",
                                                                 "[list of tables]",
                                                                 "[table details]",
                                                                 "[table.field: from .. to]",
                                                                 "[next_session_info]",
                                                                 "[index]"};
    for (std::string_view header : kHeaders)
        if (line == header)
            return true;
    return false;
}

// "[orders]" gives "orders", "orders" stays as it is, and "[orders" gives "orders".
std::string_view headerName(std::string_view header) {
    if (header.starts_with('['))
        header.remove_prefix(1);
    if (header.ends_with(']'))
        header.remove_suffix(1);
    return header;
}

TableHeader readTableHeader(std::string_view header) {
    std::string_view name = headerName(header);
    // "[orders..updates]" gives the name "orders..updates", then table "orders" with updates true;
    // "[orders]" gives "orders" with updates false.
    const bool updates = name.ends_with(kUpdatesSuffix);
    if (updates)
        name.remove_suffix(kUpdatesSuffix.size());
    return {std::string(name), updates};
}

// The name is normalised first, so "index" and "[index]" both give the header "[index]".
SectionFollower::SectionFollower(std::string_view name)
    : m_header("[" + std::string(headerName(name)) + "]") {}

bool SectionFollower::take(std::string_view line) {
    if (m_state == State::Done)
        return false;
    // Any line starting with "[" changes state, including a row whose first cell starts with "[".
    // Trace: "[index]" with no lines, then "[x]", gives Searching; a later "[index]" gives Inside
    // again.
    if (isSectionHeader(line)) {
        // Only a section that already had lines is closed. An empty one instead weighs the new
        // header, which re-enters Inside when it repeats the same name.
        if (m_state == State::Inside && m_hadLines)
            m_state = State::Done;
        else
            m_state = line == m_header ? State::Inside : State::Searching;
        return false;
    }
    // Blank lines never set m_hadLines, so a section holding only blanks still counts as empty.
    if (m_state != State::Inside || isBlankLine(line))
        return false;
    m_hadLines = true;
    return true;
}

std::vector<std::string> readVolumeSection(const std::string& path, std::string_view name) {
    VolumeLineReader reader(path);
    SectionFollower section(name);
    std::vector<std::string> lines;
    while (const std::string* line = reader.next()) {
        if (section.take(*line))
            lines.push_back(*line);
        // Stopping here keeps the rest of the volume unread. The header that ended the section is
        // not returned with it.
        if (section.done())
            break;
    }
    return lines;
}

} // namespace tessix

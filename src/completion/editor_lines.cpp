/*
 * Gives line-by-line access around one line of an editor text without copying it. The constructor
 * finds the chosen line, and above and below walk outward one line at a time on demand, caching
 * each line they find as a view into the text. A line end may be LF, CR or CR LF, and CR LF counts
 * as one. textBeforeAbove and textAfterBelow return the text outside the lines reached so far, so
 * above or below must first have reached the given distance.
 */
#include "completion/editor_lines.h"

#include "util/strings.h"

namespace tessix {

namespace {

// The position after the line end that starts at `at` (CR LF counts as one).
size_t afterLineEnd(std::string_view text, size_t at) {
    // Only CR followed by LF takes two characters; a lone CR or a lone LF takes one.
    return at + ((text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1);
}

std::string_view lineFrom(std::string_view text, size_t begin) {
    bool highByte = false;
    const char* end = findLineEnd(text.data() + begin, text.data() + text.size(), highByte);
    return text.substr(begin, size_t(end - text.data()) - begin);
}

// Valid only when part is a view into text, which holds for every line this code stores.
size_t offsetOf(std::string_view text, std::string_view part) {
    return size_t(part.data() - text.data());
}

} // namespace

EditorLines::EditorLines(std::string_view text, size_t lineIndex) : m_text(text) {
    size_t begin = 0;
    for (size_t index = 0;; ++index) {
        const std::string_view line = lineFrom(text, begin);
        const size_t end = begin + line.size();
        if (index == lineIndex) {
            m_line = line;
            return;
        }
        // Example: for "a\nb\n" with line index 5, the walk stops at "b", because its line end
        // reaches the end of the text. "b" is then cached as the first line above, and the current
        // line is an empty view at offset 4.
        if (end == text.size() || afterLineEnd(text, end) == text.size()) {
            // Beyond the text: an empty line after the last one, whose neighbour above is that line.
            m_above.push_back(line);
            m_line = text.substr(text.size());
            return;
        }
        begin = afterLineEnd(text, end);
    }
}

// Distances count from 1. Lines found on earlier calls stay cached, so each line is located only
// once.
std::optional<std::string_view> EditorLines::above(size_t distance) {
    while (m_above.size() < distance) {
        const std::string_view nearest = m_above.empty() ? m_line : m_above.back();
        size_t begin = offsetOf(m_text, nearest);
        // The nearest line starts the text, so no line lies above it.
        if (begin == 0)
            return std::nullopt;
        // Step over the line end before the line (CR LF is one), then back to the start of that line.
        size_t end = begin - 1;
        // Example: in "a\r\nb", the line "b" starts at 3; end steps from the LF at 2 back to the
        // CR at 1, and the previous line is "a" at 0 to 1.
        if (m_text[end] == '\n' && end > 0 && m_text[end - 1] == '\r')
            --end;
        // Finds the line end before that line; none means the line starts the text.
        const size_t previousEnd = end == 0 ? std::string_view::npos : m_text.find_last_of("\r\n", end - 1);
        begin = previousEnd == std::string_view::npos ? 0 : previousEnd + 1;
        m_above.push_back(m_text.substr(begin, end - begin));
    }
    return m_above[distance - 1];
}

std::optional<std::string_view> EditorLines::below(size_t distance) {
    while (m_below.size() < distance) {
        const std::string_view nearest = m_below.empty() ? m_line : m_below.back();
        const size_t end = offsetOf(m_text, nearest) + nearest.size();
        // The nearest line is the last, so there is no line below it.
        if (end == m_text.size() || afterLineEnd(m_text, end) == m_text.size())
            return std::nullopt;
        m_below.push_back(lineFrom(m_text, afterLineEnd(m_text, end)));
    }
    return m_below[distance - 1];
}

std::string_view EditorLines::textBeforeAbove(size_t distance) const {
    // Distance 0 means the current line; any other distance must already have been reached by
    // above.
    const std::string_view first = distance == 0 ? m_line : m_above[distance - 1];
    return m_text.substr(0, offsetOf(m_text, first));
}

std::string_view EditorLines::textAfterBelow(size_t distance) const {
    // Distance 0 means the current line; any other distance must already have been reached by
    // below.
    const std::string_view last = distance == 0 ? m_line : m_below[distance - 1];
    return m_text.substr(offsetOf(m_text, last) + last.size());
}

} // namespace tessix

#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tessix {

// The lines of an editor text (ended by CR LF, LF or CR) around one line, found as they are asked for, so
// that looking at a few lines of a long text does not split all of it.
class EditorLines {
public:
    // `lineIndex` counts from 0; a line beyond the text counts as an empty line right after its last line.
    EditorLines(std::string_view text, size_t lineIndex);

    std::string_view line() const { return m_line; }
    // The line `distance` (from 1) lines above or below the line; nothing beyond the text.
    std::optional<std::string_view> above(size_t distance);
    std::optional<std::string_view> below(size_t distance);
    // The text before the `distance`-th line above (before the line itself for 0) and after the
    // `distance`-th line below; the distance must have been asked for.
    std::string_view textBeforeAbove(size_t distance) const;
    std::string_view textAfterBelow(size_t distance) const;

private:
    std::string_view m_text;
    std::string_view m_line;
    // Lines found so far, nearest first.
    std::vector<std::string_view> m_above;
    std::vector<std::string_view> m_below;
};

} // namespace tessix

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessix {

class Reporter;

// The remembered column widths of a project ("Columns.ini"): pairs of lines, the column captions of a
// result joined with "|", then their widths in pixels joined with "|".
class ColumnWidthMemory {
public:
    const std::vector<std::string>& lines() const { return m_lines; }
    void setLines(std::vector<std::string> lines) { m_lines = std::move(lines); }

    // The widths remembered for these captions, when a line equals the captions joined with "|" and the
    // line after it holds one width per caption. A line without a widths line reports
    // "i > edColumnSizes.Lines.Count-1", one with another count "Length(ar) <>
    // cxGridMainDBTableView1.ColumnCount".
    std::optional<std::vector<int>> rememberedWidths(const std::vector<std::string>& captions,
                                                     Reporter& reporter) const;

    // Replaces the pair of these captions, or appends it.
    void remember(const std::vector<std::string>& captions, const std::vector<int>& widths);

private:
    std::vector<std::string> m_lines;
};

// The widths of the result grid's columns from one result to the next.
class GridColumnWidths {
public:
    // New columns are never wider than this.
    static constexpr int kMaxInitialWidth = 300;

    // The widths of the columns of a new result. The current widths stay when the statement (trimmed) equals
    // the last shown one and the column count is the same; otherwise the default widths (capped) are used
    // and the statement becomes the last shown one. Remembered widths for the captions win over both.
    std::vector<int> rebuild(const std::string& statement, const std::vector<std::string>& captions,
                             const std::vector<int>& defaultWidths, const std::vector<int>& currentWidths,
                             const ColumnWidthMemory& memory, Reporter& reporter);

    // The widths the columns got when they were created ("restore columns").
    const std::vector<int>& initialWidths() const { return m_initialWidths; }

    // Every column the same share of the grid ("arrange columns"): trunc((grid width - 20) / count).
    static std::vector<int> arrangedWidths(int gridWidth, size_t columnCount);

    // Forgets the last statement (a project was closed).
    void clear();

private:
    std::string m_lastStatement;
    std::vector<int> m_initialWidths;
};

} // namespace tessix

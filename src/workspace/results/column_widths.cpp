/*
 * Chooses column widths for the result grid. ColumnWidthMemory keeps widths per set of column
 * captions as pairs of lines, a captions line followed by its widths line. GridColumnWidths works
 * out each new result's widths from the defaults, the widths still on screen and that memory. It
 * keeps the capped initial widths for restoring later.
 */
#include "workspace/results/column_widths.h"

#include "util/reporter.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

std::string widthsLine(const std::vector<int>& widths) {
    std::vector<std::string> parts;
    for (int width : widths)
        parts.push_back(std::to_string(width));
    return join(parts, "|");
}

} // namespace

std::optional<std::vector<int>> ColumnWidthMemory::rememberedWidths(const std::vector<std::string>& captions,
                                                                    Reporter& reporter) const {
    const std::string captionsLine = join(captions, "|");
    // The first line equal to the joined captions is taken as the captions line of a pair.
    auto line = std::find(m_lines.begin(), m_lines.end(), captionsLine);
    if (line == m_lines.end())
        return std::nullopt;
    // A captions line at the very end has no widths line to read.
    if (line + 1 == m_lines.end()) {
        reporter.showInfo("i > edColumnSizes.Lines.Count-1");
        return std::nullopt;
    }
    std::vector<std::string> parts = split(*(line + 1), '|');
    if (parts.size() != captions.size()) {
        reporter.showInfo("Length(ar) <> cxGridMainDBTableView1.ColumnCount");
        return std::nullopt;
    }
    std::vector<int> widths;
    for (const std::string& part : parts)
        widths.push_back(int(parseInt(part).value_or(0)));
    return widths;
}

void ColumnWidthMemory::remember(const std::vector<std::string>& captions, const std::vector<int>& widths) {
    const std::string captionsLine = join(captions, "|");
    auto line = std::find(m_lines.begin(), m_lines.end(), captionsLine);
    if (line == m_lines.end()) {
        m_lines.push_back(captionsLine);
        m_lines.push_back(widthsLine(widths));
        return;
    }
    // When the captions line is last, its widths line is appended instead of overwritten.
    if (line + 1 == m_lines.end())
        m_lines.push_back(widthsLine(widths));
    else
        *(line + 1) = widthsLine(widths);
}

std::vector<int> GridColumnWidths::rebuild(const std::string& statement,
                                           const std::vector<std::string>& captions,
                                           const std::vector<int>& defaultWidths,
                                           const std::vector<int>& currentWidths,
                                           const ColumnWidthMemory& memory, Reporter& reporter) {
    m_initialWidths.clear();
    for (int width : defaultWidths)
        m_initialWidths.push_back(std::min(width, kMaxInitialWidth));
    const std::string trimmed = trim(statement);
    std::vector<int> widths = m_initialWidths;
    // Running the same statement again keeps widths the user set, but only while the column count
    // still matches the captions.
    if (trimmed == m_lastStatement && currentWidths.size() == captions.size())
        widths = currentWidths;
    else
        m_lastStatement = trimmed;
    // Remembered widths override both of the cases above.
    if (std::optional<std::vector<int>> remembered = memory.rememberedWidths(captions, reporter))
        widths = *remembered;
    return widths;
}

std::vector<int> GridColumnWidths::arrangedWidths(int gridWidth, size_t columnCount) {
    if (columnCount == 0)
        return {};
    // 20 pixels are left over and the division truncates: a 1000-pixel grid with 3 columns gives
    // 326 each.
    return std::vector<int>(columnCount, (gridWidth - 20) / int(columnCount));
}

void GridColumnWidths::clear() {
    m_lastStatement.clear();
    m_initialWidths.clear();
}

} // namespace tessix

/*
 * Turns reader rows into NamedRow values whose cells are looked up by column name, ignoring ASCII
 * case. It also reads a whole result either as such rows or as the texts of its first column. Both
 * readers reuse one cell buffer per call.
 */
#include "agent/db/result_rows.h"

#include "util/strings.h"

namespace tessix {

NamedRow::NamedRow(const std::vector<ColumnSchema>& columns, std::vector<CellValue> cells)
    : m_cells(std::move(cells)) {
    // emplace keeps the first index for a name, so for duplicate column names the leftmost one
    // answers.
    for (std::size_t i = 0; i < columns.size(); ++i)
        m_index.emplace(toLowerAscii(columns[i].name), i);
}

std::string NamedRow::text(std::string_view column) const {
    auto it = m_index.find(toLowerAscii(column));
    // An unknown column and a NULL cell both give an empty string, and isNull tells them apart
    // from an empty value.
    if (it == m_index.end() || m_cells[it->second].isNull)
        return {};
    return m_cells[it->second].text;
}

bool NamedRow::isNull(std::string_view column) const {
    auto it = m_index.find(toLowerAscii(column));
    return it == m_index.end() || m_cells[it->second].isNull;
}

std::vector<NamedRow> readAllRows(ResultReader& reader) {
    std::vector<NamedRow> rows;
    std::vector<CellValue> cells;
    while (reader.nextRow()) {
        reader.readRow(cells);
        // The reused buffer is copied into each row, because the constructor takes its cells by
        // value.
        rows.emplace_back(reader.columns(), cells);
    }
    return rows;
}

std::vector<std::string> readFirstColumn(ResultReader& reader) {
    std::vector<std::string> texts;
    std::vector<CellValue> cells;
    while (reader.nextRow()) {
        reader.readRow(cells);
        // at(0) throws std::out_of_range for a row without cells. The text is taken whatever the
        // cell's isNull says.
        texts.push_back(cells.at(0).text);
    }
    return texts;
}

} // namespace tessix

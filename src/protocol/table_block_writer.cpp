/*
 * Writes the lines of one table block into a BlockWriter in the order header, schema, rows, end.
 * It keeps a row count that header resets and end reports.
 */
#include "protocol/table_block_writer.h"

#include "util/strings.h"

namespace tessix {

void TableBlockWriter::header(std::string_view name) {
    m_rows = 0;
    m_out.append('[');
    m_out.append(name);
    m_out.append("]\r\n");
}

void TableBlockWriter::schema(const std::vector<ColumnSchema>& columns, std::string_view comment) {
    // Unnamed columns are given computed_ names first, so the schema line never holds an empty
    // name.
    m_out.append(tsvSchemaLine(nameUnnamedColumns(columns)));
    m_out.append(kCrLf);
    std::string_view trimmed = trimView(comment);
    if (trimmed.empty())
        return;
    forEachLine(trimmed, [this](std::string_view line) {
        m_out.append("//");
        m_out.append(line);
        m_out.append(kCrLf);
    });
}

void TableBlockWriter::row(const std::vector<CellValue>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_out.append('\t');
        m_out.append(cellText(cells[i], CellForm::Tsv));
    }
    m_out.append(kCrLf);
    ++m_rows;
}

std::size_t TableBlockWriter::end() {
    m_out.append(kCrLf);
    return m_rows;
}

} // namespace tessix

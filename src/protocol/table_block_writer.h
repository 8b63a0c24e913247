#pragma once

#include "protocol/result_set_writer.h"
#include "util/block_writer.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tessix {

// Writes one table block of a backup volume or export file: the header "[" + name + "]", the TSV schema
// line, "//" comment lines, one TSV line per row and the closing empty line, every line ending in CR LF.
class TableBlockWriter {
public:
    explicit TableBlockWriter(BlockWriter& out) : m_out(out) {}

    // The header line "[" + name + "]".
    void header(std::string_view name);
    // The schema line, then "//" + each line of the comment trimmed as a whole (none when it is blank).
    void schema(const std::vector<ColumnSchema>& columns, std::string_view comment = {});
    // One row; counted for the index.
    void row(const std::vector<CellValue>& cells);
    // The closing empty line; returns the rows written since the header.
    std::size_t end();
    std::size_t rowCount() const { return m_rows; }

private:
    BlockWriter& m_out;
    std::size_t m_rows = 0;
};

} // namespace tessix

#pragma once

#include "agent/db/connection.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// One row of a result with its values looked up by column name (ASCII case ignored).
class NamedRow {
public:
    NamedRow(const std::vector<ColumnSchema>& columns, std::vector<CellValue> cells);
    // The value's text; empty for NULL or a column the result does not have.
    std::string text(std::string_view column) const;
    bool isNull(std::string_view column) const;
    // The value of the first column.
    const CellValue& first() const { return m_cells.at(0); }

private:
    std::map<std::string, std::size_t> m_index;
    std::vector<CellValue> m_cells;
};

// Reads the rest of the current result into memory, so that further statements can run on the same
// connection while the rows are used (no multiple active result sets needed).
std::vector<NamedRow> readAllRows(ResultReader& reader);

// The first column's text of every remaining row of the current result.
std::vector<std::string> readFirstColumn(ResultReader& reader);

} // namespace tessix

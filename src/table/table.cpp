/*
 * Holds a table's columns and rows; appended rows get ids from a counter that neither open nor
 * close resets, so ids are not reused within one Table.
 */
#include "table/table.h"

#include <cassert>

namespace tessix {

void Table::open(std::vector<Column> columns) {
    m_columns = std::move(columns);
    m_rows.clear();
    m_open = true;
}

void Table::close() {
    m_columns.clear();
    m_rows.clear();
    m_open = false;
}

RowId Table::appendRow(std::vector<Value> values) {
    assert(m_open && values.size() == m_columns.size());
    RowId id = m_nextRowId++;
    m_rows.push_back(Row{id, std::move(values)});
    return id;
}

} // namespace tessix

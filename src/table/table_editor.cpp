/*
 * Moves a table editor between browse, edit and insert states. edit and append fill a pending row,
 * setField changes it, and then post writes it into the table and logs the change, or cancel drops
 * it. Deletions log each row's id and old values before removing the row. The current index is
 * checked against the row count where it is used.
 */
#include "table/table_editor.h"

#include "util/error.h"

namespace tessix {

void TableEditor::setCurrentRow(std::size_t index) {
    if (m_state != State::Browse)
        throw Error("Dataset is in edit or insert mode");
    if (index >= m_table.rowCount())
        throw Error("Row " + std::to_string(index) + " does not exist");
    m_current = index;
}

const std::vector<Value>& TableEditor::currentValues() const {
    if (m_state != State::Browse)
        return m_pending;
    if (m_current >= m_table.rowCount())
        throw Error("Dataset is empty");
    return m_table.rows()[m_current].values;
}

void TableEditor::edit() {
    if (m_state != State::Browse)
        return;
    if (m_current >= m_table.rowCount())
        throw Error("Dataset is empty");
    if (beforeEdit)
        beforeEdit();
    m_pending = m_table.rows()[m_current].values;
    m_state = State::Edit;
}

void TableEditor::append() {
    if (!m_table.isOpen())
        throw Error("Dataset not open");
    // Any pending edit is dropped without a post before the new row starts.
    cancel();
    m_pending.assign(m_table.columnCount(), Value{});
    m_state = State::Insert;
}

void TableEditor::setField(std::size_t column, Value value) {
    if (m_state == State::Browse)
        throw Error("Dataset not in edit or insert mode");
    if (column >= m_pending.size())
        throw Error("Column " + std::to_string(column) + " does not exist");
    m_pending[column] = std::move(value);
}

void TableEditor::post() {
    if (m_state == State::Browse)
        return;
    if (beforePost)
        beforePost();
    if (m_state == State::Insert) {
        // appendRow adds at the end, so rowCount - 1 is the new row.
        m_log.recordInsert(m_table.appendRow(m_pending));
        m_current = m_table.rowCount() - 1;
    } else {
        const Row& row = m_table.rows()[m_current];
        // The old values are logged before the pending ones overwrite them.
        m_log.recordModify(row.id, row.values);
        for (std::size_t c = 0; c < m_pending.size(); ++c)
            m_table.setValue(m_current, c, m_pending[c]);
    }
    m_state = State::Browse;
    m_pending.clear();
}

void TableEditor::cancel() {
    m_state = State::Browse;
    m_pending.clear();
}

void TableEditor::deleteCurrent() {
    cancel();
    if (m_current >= m_table.rowCount())
        throw Error("Dataset is empty");
    const Row& row = m_table.rows()[m_current];
    m_log.recordDelete(row.id, row.values);
    m_table.removeRow(m_current);
    // Example: deleting index 4 of 5 rows leaves 4 rows, so the index falls to 3; deleting the
    // only row leaves index 0 on an empty table.
    if (m_current > 0 && m_current >= m_table.rowCount())
        --m_current;
}

void TableEditor::deleteAll() {
    cancel();
    m_current = 0;
    // deleteCurrent keeps the index at 0 while rows remain, so the rows go front to back, each one
    // logged.
    while (m_table.rowCount() > 0)
        deleteCurrent();
}

void TableEditor::reset() {
    cancel();
    m_log.clear();
    m_current = 0;
}

} // namespace tessix

#pragma once

#include "table/change_log.h"
#include "table/table.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tessix {

// Edits the rows of a table one at a time, as a grid does: a current row, an edit or a new row held apart
// until it is posted, and a change log of everything posted. Hooks run before an edit starts and before a
// row is posted; a hook that throws refuses the step (the row stays unedited, or stays in edit).
class TableEditor {
public:
    enum class State { Browse, Edit, Insert };

    explicit TableEditor(Table& table) : m_table(table) {}
    TableEditor(const TableEditor&) = delete;
    TableEditor& operator=(const TableEditor&) = delete;

    std::function<void()> beforeEdit;
    std::function<void()> beforePost;

    State state() const { return m_state; }
    // The current row's index (meaningless while the table has no rows).
    std::size_t currentRow() const { return m_current; }
    // Makes row `index` current; throws Error when it does not exist or an edit is pending.
    void setCurrentRow(std::size_t index);
    // The values of the current row: the pending ones during an edit or a new row.
    const std::vector<Value>& currentValues() const;

    // Starts editing the current row (nothing happens while already editing).
    void edit();
    // Starts a new row of NULLs; at post it is appended and becomes current.
    void append();
    // Sets a cell of the row being edited or appended; throws Error "Dataset not in edit or insert mode"
    // otherwise.
    void setField(std::size_t column, Value value);
    // Writes the pending row into the table and logs the change.
    void post();
    // Drops the pending row.
    void cancel();
    // Deletes the current row (a pending edit of it is dropped) and logs the change.
    void deleteCurrent();
    // Deletes every row, each logged as a deletion.
    void deleteAll();

    const ChangeLog& changeLog() const { return m_log; }
    // Forgets the logged changes: the rows as they stand become the unchanged state.
    void mergeChangeLog() { m_log.clear(); }
    // Drops any pending row and the change log and goes back to the first row (a new load).
    void reset();

private:
    Table& m_table;
    ChangeLog m_log;
    State m_state = State::Browse;
    std::size_t m_current = 0;
    std::vector<Value> m_pending;
};

} // namespace tessix

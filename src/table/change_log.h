#pragma once

#include "table/table.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessix {

// Row states of a delta.
inline constexpr std::string_view kRowStateOriginal = "1"; // old values of a modified row, before its "8" row
inline constexpr std::string_view kRowStateModified =
    "8"; // changed columns with their new value, others NULL
inline constexpr std::string_view kRowStateInserted = "4";
inline constexpr std::string_view kRowStateDeleted = "2"; // the row's old values

// The changes of a table since it was loaded, as rows with their states, in the order the rows were first
// changed. A modified row gives two rows: "1" with its old values, then "8" in which only the changed
// columns hold a value (so a column changed to NULL reads as unchanged).
struct Delta {
    std::vector<Column> columns;
    std::vector<std::string> rowStates;
    std::vector<std::vector<Value>> rows; // parallel to rowStates
};

// Records the posted edits of a table: which rows were modified (with their values as loaded), inserted or
// deleted. Changes cancel out where they should: an inserted row that is deleted leaves nothing, a modified
// row that is deleted is a deletion of its loaded values.
class ChangeLog {
public:
    // Forgets every change: the table as it stands becomes the unchanged state.
    void clear();
    // True when no change was posted since the last clear.
    bool empty() const { return m_changes.empty(); }

    // A row is about to be changed; `before` are its values now (kept only the first time).
    void recordModify(RowId id, const std::vector<Value>& before);
    void recordInsert(RowId id);
    // A row is being deleted; `current` are its values now.
    void recordDelete(RowId id, const std::vector<Value>& current);

    // The delta against the table's current rows. Throws Error "Delta is empty." when no change was posted.
    Delta delta(const Table& table) const;

    enum class Kind { Modified, Inserted, Deleted, Dropped };
    // What was posted for a row still in the table: Modified (with its loaded values in `original`) or
    // Inserted; nullopt for a row without changes.
    struct RowChange {
        Kind kind;
        const std::vector<Value>* original = nullptr;
    };
    std::optional<RowChange> rowChange(RowId id) const;

private:
    struct Change {
        RowId id;
        Kind kind;
        std::vector<Value> original;
    };

    std::vector<Change> m_changes;
    std::unordered_map<RowId, size_t> m_byRow;
};

} // namespace tessix

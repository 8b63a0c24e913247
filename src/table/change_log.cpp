/*
 * Records per-row edits of a table so they can be turned into a delta. m_changes keeps one entry
 * per row in first-touch order, and m_byRow maps a row id to its entry. Later edits fold into that
 * entry, and delta compares each entry with the row's current values in the table.
 */
#include "table/change_log.h"

#include "util/error.h"

namespace tessix {

void ChangeLog::clear() {
    m_changes.clear();
    m_byRow.clear();
}

void ChangeLog::recordModify(RowId id, const std::vector<Value>& before) {
    if (m_byRow.count(id))
        return; // already inserted or modified: its first values stay the reference
    m_byRow[id] = m_changes.size();
    m_changes.push_back({id, Kind::Modified, before});
}

void ChangeLog::recordInsert(RowId id) {
    // Inserted rows keep no original values; delta takes them from the table.
    m_byRow[id] = m_changes.size();
    m_changes.push_back({id, Kind::Inserted, {}});
}

void ChangeLog::recordDelete(RowId id, const std::vector<Value>& current) {
    auto known = m_byRow.find(id);
    if (known == m_byRow.end()) {
        m_byRow[id] = m_changes.size();
        m_changes.push_back({id, Kind::Deleted, current});
        return;
    }
    Change& change = m_changes[known->second];
    // Deleting a row that was inserted in this log makes it Dropped, which the delta skips. A
    // modified row becomes Deleted and keeps its first values as the original.
    change.kind = change.kind == Kind::Inserted ? Kind::Dropped : Kind::Deleted;
}

std::optional<ChangeLog::RowChange> ChangeLog::rowChange(RowId id) const {
    const auto known = m_byRow.find(id);
    if (known == m_byRow.end())
        return std::nullopt;
    const Change& change = m_changes[known->second];
    if (change.kind == Kind::Modified)
        return RowChange{Kind::Modified, &change.original};
    if (change.kind == Kind::Inserted)
        return RowChange{Kind::Inserted};
    // Deleted and Dropped rows report nothing, like rows that were never changed.
    return std::nullopt;
}

Delta ChangeLog::delta(const Table& table) const {
    if (m_changes.empty())
        throw Error("Delta is empty.");
    Delta delta;
    delta.columns = table.columns();
    auto add = [&delta](std::string_view state, std::vector<Value> values) {
        delta.rowStates.emplace_back(state);
        delta.rows.push_back(std::move(values));
    };
    // Current values are indexed by id once, so a row no longer in the table gives a null pointer
    // below.
    std::unordered_map<RowId, const std::vector<Value>*> rowsById;
    for (const Row& row : table.rows())
        rowsById[row.id] = &row.values;
    for (const Change& change : m_changes) {
        auto found = rowsById.find(change.id);
        const std::vector<Value>* current = found == rowsById.end() ? nullptr : found->second;
        switch (change.kind) {
        case Kind::Dropped:
            break;
        case Kind::Deleted:
            add(kRowStateDeleted, change.original);
            break;
        case Kind::Inserted:
            if (current)
                add(kRowStateInserted, *current);
            break;
        case Kind::Modified: {
            // A modified row whose values are back to the original adds nothing.
            if (!current || *current == change.original)
                break;
            // Columns equal to the original keep a default-constructed Value, so the modified row
            // carries only the changed columns. It follows right after its original row.
            std::vector<Value> changed(current->size());
            for (size_t c = 0; c < current->size(); ++c)
                if (!((*current)[c] == change.original[c]))
                    changed[c] = (*current)[c];
            add(kRowStateOriginal, change.original);
            add(kRowStateModified, std::move(changed));
            break;
        }
        }
    }
    return delta;
}

} // namespace tessix

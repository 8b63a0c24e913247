#pragma once

#include "table/table.h"

#include <optional>
#include <string>
#include <vector>

namespace tessix {

// What an unmapped destination column shows as its source in the association grid.
inline constexpr std::string_view kNoSourceField = "<none>";

// The columns of the association grid: "rowid" (integer), "source" and "destination" (text of 100).
std::vector<Column> associationColumns();

// The mapping of source columns onto destination columns: two parallel lists, pair i mapping source field i
// to destination field i.
class ColumnMapping {
public:
    const std::vector<std::string>& sourceFields() const { return m_sourceFields; }
    const std::vector<std::string>& destinationFields() const { return m_destinationFields; }
    bool empty() const { return m_sourceFields.empty() && m_destinationFields.empty(); }
    void clear();
    // Sets both lists as a saved task holds them.
    void setLists(std::vector<std::string> sourceFields, std::vector<std::string> destinationFields);

    // "Auto": clears both lists and pairs every destination column with the source column of the same name
    // (letter case ignored), in destination order.
    void autoMap(const std::vector<std::string>& sourceColumns,
                 const std::vector<std::string>& destinationColumns);

    // "Link": appends the pair of the selected unassigned columns. Returns "Select a source item." or
    // "Select a destination item." when one is missing (nothing changes then), else empty.
    std::string link(const std::optional<std::string>& source, const std::optional<std::string>& destination);

    // The columns of each side that no pair uses, in column order ("Available Fields: (unassigned)").
    std::vector<std::string> unassignedSources(const std::vector<std::string>& sourceColumns) const;
    std::vector<std::string> unassignedDestinations(const std::vector<std::string>& destinationColumns) const;

    // Throws Error "Number of source fields <> number of destination fields" when the lists differ in length.
    void checkLengths() const;

    // What showing the mapping does after a source is opened: empty lists are filled by autoMap, lists of
    // different lengths throw (checkLengths).
    void prepare(const std::vector<std::string>& sourceColumns,
                 const std::vector<std::string>& destinationColumns);

    // The association grid ("Cancel" shows it again): one row per destination column with its row number
    // from 1, the source paired with it or "<none>", and its name.
    Table associations(const std::vector<std::string>& destinationColumns) const;

    // "Apply": the lists rebuilt from the grid's rows whose source is not "<none>", in row order.
    void apply(const Table& associations);

private:
    std::vector<std::string> m_sourceFields;
    std::vector<std::string> m_destinationFields;
};

// The names of a table's columns.
std::vector<std::string> columnNames(const Table& table);

} // namespace tessix

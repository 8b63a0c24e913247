#pragma once

#include "workspace/listview/list_columns.h"

#include <string>
#include <vector>

namespace tessix {

// The "Customize Columns" dialog without its window: the shown columns in order and the fields not shown,
// moved between the two lists and reordered; the result keeps each column's settings.
class ColumnChooser {
public:
    // `fields`: the names of the list's fields, in field order; those without a shown column (letter case
    // ignored) are the available ones.
    ColumnChooser(std::vector<ListColumn> columns, const std::vector<std::string>& fields);

    const std::vector<std::string>& shown() const { return m_shown; }
    const std::vector<std::string>& available() const { return m_available; }

    // "add >>": the available field goes to the end of the shown columns. Returns its new index there.
    size_t add(size_t availableIndex);
    // "<< remove": the shown column goes back to the end of the available fields.
    void remove(size_t shownIndex);
    // "move up" / "move down": the shown column changes place with its neighbour; false at the ends.
    bool moveUp(size_t shownIndex);
    bool moveDown(size_t shownIndex);

    // The columns in the chosen order, each with the settings it had; a new one with the defaults.
    std::vector<ListColumn> columns() const;

private:
    std::vector<ListColumn> m_before;
    std::vector<std::string> m_shown;
    std::vector<std::string> m_available;
};

} // namespace tessix

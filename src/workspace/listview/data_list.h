#pragma once

#include "workspace/listview/list_columns.h"
#include "workspace/listview/list_data.h"

#include <string>
#include <vector>

namespace tessix {

class Table;

// What the list shows when a load finds no key field of the given name.
std::string missingKeyMessage(const std::string& keyField);

// The data-aware list without its window: a text copy of a table, the list's columns (each showing the
// field of its caption), the visible rows as row numbers of the copy, sorting by a clicked column and
// filtering a column by one of its values.
class DataList {
public:
    // The filter menu's item for the empty text.
    static constexpr const char* kEmptyValue = "<empty>";
    // The filter menu offers no more values than this.
    static constexpr size_t kMaxFilterValues = 21;

    // No rows, no fields: the copy and the visible rows are emptied (the columns stay).
    void clearData();
    // Copies the table with `keyField` as the rows' key. Without such a field the rows stay blank and false
    // is returned (the list then shows missingKeyMessage).
    bool loadDataIntoMemory(const Table& table, const std::string& keyField);
    // One column per field of the copy, with the defaults of its type.
    void initColumns();
    // Every row of the copy, in table order.
    void fillListView();

    // A click on a column's header: the first click sorts ascending (descending for a column of the
    // descending columns), each further click on the same column reverses the order.
    void columnClicked(const std::string& caption);
    // Sorts the visible rows by the column of exactly this caption (nothing happens without one): in its
    // first order when `defaultSort`, else reversed.
    void sortBy(const std::string& caption, bool defaultSort);
    // The columns (comma-separated, blanks ignored) whose first sort is descending.
    void setDescendingColumns(const std::string& names) { m_descendingColumns = names; }

    // The values the filter menu offers for a column: its trimmed texts over all rows, the empty one as
    // "<empty>", each once, in collation order, at most 21.
    std::vector<std::string> filterValues(size_t column) const;
    // The rows, in table order, whose trimmed text in the column equals the chosen menu value (trimmed).
    void filterBy(size_t column, const std::string& menuValue);

    const std::vector<ListColumn>& columns() const { return m_columns; }
    // Replaces the columns (a columns file, the columns dialog).
    void setColumns(std::vector<ListColumn> columns);
    // The columns menu: shows the field's column at the end, or removes the shown column of that name.
    void toggleColumn(const std::string& fieldName);
    // Whether a column of that name (letter case ignored) is shown.
    bool showsColumn(const std::string& name) const;
    void setColumnWidth(size_t column, int width) { m_columns[column].width = width; }
    // A column dragged to another place.
    void moveColumn(size_t from, size_t to);

    const ListData& data() const { return m_data; }
    // The number of visible rows.
    size_t itemCount() const { return m_items.size(); }
    // The copy's row shown as a visible row.
    size_t rowOfItem(size_t item) const { return m_items[item]; }
    // Cells have texts once a load found its key field.
    bool hasKey() const { return !m_data.keyField().empty(); }
    // The field a column shows, or -1.
    int fieldOfColumn(size_t column) const { return m_columnFields[column]; }
    // The text of a visible row in a column; empty for a column without field or a load without key.
    const std::string& cellText(size_t item, size_t column) const;

    // The column with the sort mark, or -1; and whether it is sorted descending.
    int sortedColumn() const;
    bool sortedDescending() const { return m_sortOrder < 0; }

private:
    bool isDescendingColumn(const std::string& caption) const;
    void mapColumnsToFields();

    ListData m_data;
    std::vector<ListColumn> m_columns;
    std::vector<int> m_columnFields;
    std::vector<size_t> m_items;
    std::string m_descendingColumns;
    int m_sortOrder = 1;
    std::string m_columnToSort;
    std::string m_sortedCaption;
};

} // namespace tessix

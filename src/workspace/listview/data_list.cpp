/*
 * A list keeps a text copy of a table (m_data), its columns, and m_columnFields, which maps each
 * column to a field index or -1. It also keeps m_items, the visible rows as row numbers into the
 * copy. Sorting and filtering only rearrange or refill m_items. mapColumnsToFields runs after
 * every change to the columns or the data, so the map always matches both. Changes to the rows or
 * columns clear m_sortedCaption, so no stale sort mark is reported. The expected order is: load,
 * initColumns or setColumns, then fillListView.
 */
#include "workspace/listview/data_list.h"

#include "util/collation.h"
#include "util/strings.h"
#include "workspace/listview/row_order.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>
#include <utility>

namespace tessix {

namespace {

// A lasting empty string, so that cellText can return a reference for cells without text.
const std::string kNoText;

// Only spaces are removed, so the caption "Due Date" matches the listed name "DueDate".
std::string withoutBlanks(std::string_view text) {
    std::string result;
    for (const char c : text)
        if (c != ' ')
            result.push_back(c);
    return result;
}

} // namespace

void DataList::clearData() {
    m_data.clear();
    m_items.clear();
    // With no fields left, every column now maps to -1.
    mapColumnsToFields();
}

std::string missingKeyMessage(const std::string& keyField) {
    return "primary key not found: " + keyField;
}

bool DataList::loadDataIntoMemory(const Table& table, const std::string& keyField) {
    const bool found = m_data.load(table, keyField);
    mapColumnsToFields();
    return found;
}

void DataList::initColumns() {
    setColumns(columnsOfFields(m_data.fields()));
}

void DataList::fillListView() {
    m_items.resize(m_data.rowCount());
    // The rows 0, 1, …, n-1 in table order.
    std::iota(m_items.begin(), m_items.end(), size_t(0));
    m_sortedCaption.clear();
}

void DataList::columnClicked(const std::string& caption) {
    // The clicked caption is compared with the previous one, ignoring letter case.
    const std::string previous = std::exchange(m_columnToSort, caption);
    bool defaultSort = true;
    if (equalsIgnoreCase(caption, previous))
        defaultSort = isDescendingColumn(caption) ? m_sortOrder != -1 : m_sortOrder == -1;
    sortBy(caption, defaultSort);
}

void DataList::sortBy(const std::string& caption, bool defaultSort) {
    const auto column = std::find_if(m_columns.begin(), m_columns.end(),
                                     [&caption](const ListColumn& c) { return c.caption == caption; });
    if (column == m_columns.end())
        return;
    m_sortOrder = isDescendingColumn(caption) ? -1 : 1;
    if (!defaultSort)
        m_sortOrder = -m_sortOrder;
    m_sortedCaption = caption;
    // A column without a field still gets the sort mark, but its rows keep their order.
    const int field = m_columnFields[size_t(column - m_columns.begin())];
    if (field >= 0)
        sortRows(m_items, m_data, size_t(field), textOrderOf(m_data.fields()[size_t(field)].kind),
                 m_sortOrder < 0);
}

bool DataList::isDescendingColumn(const std::string& caption) const {
    const std::string name = withoutBlanks(caption);
    // Empty entries, as in "a,,b", are skipped.
    for (const std::string& listed : split(withoutBlanks(m_descendingColumns), ','))
        if (!listed.empty() && equalsIgnoreCase(listed, name))
            return true;
    return false;
}

std::vector<std::string> DataList::filterValues(size_t column) const {
    const int field = m_columnFields[column];
    if (field < 0)
        return {};
    // These are views into the copy's texts, valid only while m_data stays unchanged; they are
    // copied into strings below.
    std::unordered_set<std::string_view> distinct;
    for (size_t row = 0; row < m_data.rowCount(); ++row)
        distinct.insert(trimView(m_data.text(row, size_t(field))));
    std::vector<std::pair<std::string, std::string>> sorted; // collation key, menu value
    sorted.reserve(distinct.size());
    for (const std::string_view value : distinct) {
        std::string shown = value.empty() ? std::string(kEmptyValue) : std::string(value);
        sorted.emplace_back(caselessCollationKey(shown), std::move(shown));
    }
    // Only the first 21 values by caseless collation key are sorted and kept; ties are broken by
    // the value itself.
    const size_t count = std::min(sorted.size(), kMaxFilterValues);
    std::partial_sort(sorted.begin(), sorted.begin() + std::ptrdiff_t(count), sorted.end());
    std::vector<std::string> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i)
        values.push_back(std::move(sorted[i].second));
    return values;
}

void DataList::filterBy(size_t column, const std::string& menuValue) {
    const int field = m_columnFields[column];
    // "<empty>" stands for cells whose trimmed text is empty.
    const std::string_view wanted = menuValue == kEmptyValue ? std::string_view() : trimView(menuValue);
    m_items.clear();
    m_sortedCaption.clear();
    // A column without a field leaves no visible rows.
    if (field < 0)
        return;
    for (size_t row = 0; row < m_data.rowCount(); ++row)
        if (trimView(m_data.text(row, size_t(field))) == wanted)
            m_items.push_back(row);
}

void DataList::setColumns(std::vector<ListColumn> columns) {
    m_columns = std::move(columns);
    m_sortedCaption.clear();
    mapColumnsToFields();
}

void DataList::toggleColumn(const std::string& fieldName) {
    const auto shown = std::find_if(m_columns.begin(), m_columns.end(), [&fieldName](const ListColumn& c) {
        // A newly shown column gets the ListColumn defaults, such as width 50.
        return equalsIgnoreCase(c.caption, fieldName);
    });
    if (shown != m_columns.end())
        m_columns.erase(shown);
    else
        m_columns.push_back({.caption = fieldName});
    mapColumnsToFields();
}

bool DataList::showsColumn(const std::string& name) const {
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [&name](const ListColumn& c) { return equalsIgnoreCase(c.caption, name); });
}

void DataList::moveColumn(size_t from, size_t to) {
    // `to` is the index in the list after `from` has been removed.
    ListColumn moved = std::move(m_columns[from]);
    m_columns.erase(m_columns.begin() + std::ptrdiff_t(from));
    m_columns.insert(m_columns.begin() + std::ptrdiff_t(to), std::move(moved));
    mapColumnsToFields();
}

const std::string& DataList::cellText(size_t item, size_t column) const {
    const int field = m_columnFields[column];
    // A load that found no key gives empty cells.
    if (field < 0 || !hasKey())
        return kNoText;
    return m_data.text(m_items[item], size_t(field));
}

int DataList::sortedColumn() const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (!m_sortedCaption.empty() && m_columns[i].caption == m_sortedCaption)
            return int(i);
    return -1;
}

void DataList::mapColumnsToFields() {
    m_columnFields = columnFieldMap(m_columns, m_data);
}

} // namespace tessix

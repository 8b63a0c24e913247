/*
 * Keeps the dialog's two lists as plain captions: the shown columns and the available fields. add
 * and remove move a caption between them, and moveUp and moveDown reorder the shown list. m_before
 * keeps the columns as they arrived, so columns() can give each chosen caption back its width and
 * alignment.
 */
#include "workspace/listview/column_chooser.h"

#include "util/strings.h"

#include <algorithm>
#include <utility>

namespace tessix {

ColumnChooser::ColumnChooser(std::vector<ListColumn> columns, const std::vector<std::string>& fields)
    : m_before(std::move(columns)) {
    for (const ListColumn& column : m_before)
        m_shown.push_back(column.caption);
    // Matching ignores letter case, so a shown "Name" keeps the field "NAME" out of the available
    // list.
    for (const std::string& field : fields)
        if (std::none_of(m_shown.begin(), m_shown.end(),
                         [&field](const std::string& shown) { return equalsIgnoreCase(shown, field); }))
            m_available.push_back(field);
}

size_t ColumnChooser::add(size_t availableIndex) {
    // availableIndex must be below available().size(); it is not checked.
    m_shown.push_back(std::move(m_available[availableIndex]));
    m_available.erase(m_available.begin() + std::ptrdiff_t(availableIndex));
    return m_shown.size() - 1;
}

void ColumnChooser::remove(size_t shownIndex) {
    m_available.push_back(std::move(m_shown[shownIndex]));
    m_shown.erase(m_shown.begin() + std::ptrdiff_t(shownIndex));
}

bool ColumnChooser::moveUp(size_t shownIndex) {
    if (shownIndex == 0 || shownIndex >= m_shown.size())
        return false;
    std::swap(m_shown[shownIndex], m_shown[shownIndex - 1]);
    return true;
}

bool ColumnChooser::moveDown(size_t shownIndex) {
    // Covers the last index, any index past it and an empty list alike.
    if (shownIndex + 1 >= m_shown.size())
        return false;
    std::swap(m_shown[shownIndex], m_shown[shownIndex + 1]);
    return true;
}

std::vector<ListColumn> ColumnChooser::columns() const {
    std::vector<ListColumn> columns;
    columns.reserve(m_shown.size());
    for (const std::string& caption : m_shown) {
        const auto before = std::find_if(m_before.begin(), m_before.end(),
                                         [&caption](const ListColumn& c) { return c.caption == caption; });
        columns.push_back(before != m_before.end() ? *before : ListColumn{.caption = caption});
    }
    return columns;
}

} // namespace tessix

/*
 * Turns a table into the list view's flat grid of display texts plus one integer key per row. load
 * empties the copy, records the fields and sizes the texts row by row, with row r and field f at r
 * * fieldCount + f. It then fills each row through listCellText and reads that row's key from its
 * already formatted key text, so the key follows what the list shows.
 */
#include "workspace/listview/list_data.h"

#include "table/value_text.h"
#include "util/date_time.h"
#include "util/strings.h"

namespace tessix {

std::string listCellText(const Value& value) {
    return std::visit(
        [&value](const auto& cell) -> std::string {
            using Cell = std::decay_t<decltype(cell)>;
            // Each variant alternative picks its branch at compile time; any alternative not named
            // here falls to numberText, which is given the whole Value rather than the cell.
            if constexpr (std::is_same_v<Cell, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<Cell, bool>)
                return cell ? "True" : "False";
            else if constexpr (std::is_same_v<Cell, DateTimeCell>)
                return formatDateTime(cell.days, "yyyy-mm-dd hh:nn:ss.zzz");
            else if constexpr (std::is_same_v<Cell, std::string>)
                return cell;
            else
                return numberText(value);
        },
        value);
}

void ListData::clear() {
    m_fields.clear();
    m_rowCount = 0;
    m_texts.clear();
    m_keyValues.clear();
    m_keyField.clear();
}

bool ListData::load(const Table& table, std::string_view keyField) {
    clear();
    for (const Column& column : table.columns())
        m_fields.push_back({column.name, column.kind});
    m_rowCount = table.rowCount();
    // Sized before the key check, so text() stays in range for every row and field even when load
    // returns false.
    m_texts.resize(m_rowCount * m_fields.size());
    const std::optional<size_t> key = fieldIndex(keyField);
    if (!key)
        return false;
    m_keyField = keyField;
    m_keyValues.reserve(m_rowCount);
    const size_t fieldCount = m_fields.size();
    for (size_t row = 0; row < m_rowCount; ++row) {
        const std::vector<Value>& values = table.rows()[row].values;
        std::string* texts = &m_texts[row * fieldCount];
        for (size_t field = 0; field < fieldCount; ++field)
            texts[field] = listCellText(values[field]);
        // The key is parsed from the displayed text; when parseInt yields no integer the row's key
        // is 0.
        m_keyValues.push_back(parseInt(texts[*key]).value_or(0));
    }
    return true;
}

std::optional<size_t> ListData::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (equalsIgnoreCase(m_fields[i].name, name))
            return i;
    return std::nullopt;
}

} // namespace tessix

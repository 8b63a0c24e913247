#pragma once

#include "table/table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// One field of the list's copy: its name and type.
struct ListField {
    std::string name;
    FieldKind kind = FieldKind::WideString;
};

// The text of a cell as the list keeps it: empty for NULL, date-times as "yyyy-mm-dd hh:nn:ss.zzz", other
// values as their ordinary text ("True"/"False", numbers with ".").
std::string listCellText(const Value& value);

// The list view's copy of a table as texts, one row per table row in table order, one text per field, with
// the key field's value of each row. Later changes to the table do not reach it.
class ListData {
public:
    // Empties the copy: no rows, no fields, no key.
    void clear();

    // Copies the table. The key is the first field named `keyField` (letter case ignored). Without one,
    // the copy has the fields and one row per table row, but every text empty, and false is returned.
    bool load(const Table& table, std::string_view keyField);

    size_t rowCount() const { return m_rowCount; }
    const std::vector<ListField>& fields() const { return m_fields; }
    const std::string& text(size_t row, size_t field) const { return m_texts[row * m_fields.size() + field]; }

    // The first field of that name, letter case ignored.
    std::optional<size_t> fieldIndex(std::string_view name) const;

    // The key field's name as given to load; empty when the last load found no key field.
    const std::string& keyField() const { return m_keyField; }
    // The key field's value of a row as an integer (0 when it holds none).
    std::int64_t keyValue(size_t row) const { return m_keyValues[row]; }

private:
    std::vector<ListField> m_fields;
    size_t m_rowCount = 0;
    std::vector<std::string> m_texts; // row by row
    std::vector<std::int64_t> m_keyValues;
    std::string m_keyField;
};

} // namespace tessix

#pragma once

#include "table/decimal.h"
#include "table/field_kind.h"
#include "util/date_time.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tessix {

// A date-time cell; its own type keeps it apart from the float cells in a Value.
struct DateTimeCell {
    DateValue days = kZeroDate;
    friend bool operator==(const DateTimeCell&, const DateTimeCell&) = default;
};

// One cell. Which alternative a non-NULL cell holds follows from its column's kind: 32-bit integers for
// integer, 64-bit for large integer, bool, double for float and currency, Decimal for BCD, DateTimeCell
// for date-time, UTF-8 text for the text kinds (wide string, memo, wide memo).
using Value = std::variant<std::monostate, std::int32_t, std::int64_t, bool, double, Decimal, DateTimeCell,
                           std::string>;

inline bool isNull(const Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

// One column of a table. Its kind is one that a loaded table holds (see loadedKind).
struct Column {
    std::string name;
    FieldKind kind = FieldKind::WideString;
    int width = 0;     // characters, for the text kinds; 0 when not set. Longer values are kept whole.
    int precision = 0; // BCD digits in all
    int scale = 0;     // BCD digits after the point

    bool isMoney() const { return kind == FieldKind::Currency; }
};

// Identifies a row for as long as the table holds it, whatever rows come and go around it.
using RowId = std::uint64_t;

struct Row {
    RowId id = 0;
    std::vector<Value> values; // one per column
};

// An in-memory table: columns and rows of typed cells. A closed table has neither.
class Table {
public:
    bool isOpen() const { return m_open; }

    // Opens the table with these columns and no rows.
    void open(std::vector<Column> columns);

    // Closes the table: no columns, no rows.
    void close();

    const std::vector<Column>& columns() const { return m_columns; }
    std::size_t columnCount() const { return m_columns.size(); }

    std::size_t rowCount() const { return m_rows.size(); }
    const std::vector<Row>& rows() const { return m_rows; }
    const Value& value(std::size_t row, std::size_t column) const { return m_rows[row].values[column]; }

    void reserveRows(std::size_t count) { m_rows.reserve(count); }

    // Appends a row of an open table; `values` holds one cell per column. Returns the new row's id.
    RowId appendRow(std::vector<Value> values);

    // Removes every row; the columns stay.
    void removeAllRows() { m_rows.clear(); }

    // Replaces one cell of an existing row.
    void setValue(std::size_t row, std::size_t column, Value value) {
        m_rows[row].values[column] = std::move(value);
    }

    // Removes one row; the others keep their ids and order.
    void removeRow(std::size_t index) { m_rows.erase(m_rows.begin() + std::ptrdiff_t(index)); }

private:
    bool m_open = false;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    RowId m_nextRowId = 1;
};

} // namespace tessix

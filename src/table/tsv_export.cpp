#include "table/tsv_export.h"

#include "table/byte_search.h"
#include "table/column_cell_writer.h"
#include "table/type_names.h"

namespace tessix {

namespace {

// Line breaks and TABs become the file's markers; the text between them goes out in runs.
void writeText(BlockWriter& out, std::string_view text) {
    size_t start = 0;
    for (size_t pos; (pos = findAnyByte(text, start, '\r', '\n', '\t')) != std::string_view::npos;) {
        out.append(text.substr(start, pos - start));
        out.append(text[pos] == '\t' ? std::string_view("<tab>") : std::string_view("<ln>"));
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
    }
    out.append(text.substr(start));
}

// NULL and cells of other types are the zero date.
void writeDateTime(BlockWriter& out, const DateTimeFormat& format, const Value& value) {
    const auto* date = std::get_if<DateTimeCell>(&value);
    out.commit(format.write(out.room(format.length()), date ? date->days : kZeroDate));
}

// A cell of a column that is not a date or time column.
void writeAnyCell(BlockWriter& out, const Value& value) {
    if (isNull(value))
        return;
    if (const auto* text = std::get_if<std::string>(&value))
        writeText(out, *text);
    else if (const auto* flag = std::get_if<bool>(&value))
        out.append(*flag ? std::string_view("True") : std::string_view("False"));
    else
        writeNumberCell(out, value);
}

// The cells of a column are written as its kind says, chosen once per column. A cell that does not hold the
// kind's own type (NULL above all) takes the general path, but date and time columns write every cell as
// a date-time.
class TsvRowWriter {
public:
    explicit TsvRowWriter(const std::vector<Column>& columns)
        : m_dateTime("yyyy-mm-dd hh:nn:ss.zzz"), m_time("hh:nn:ss.zzz") {
        for (const Column& column : columns)
            m_columns.push_back(
                {cellTypeOf(column.kind), column.kind == FieldKind::Time ? &m_time : &m_dateTime});
    }
    TsvRowWriter(const TsvRowWriter&) = delete;
    TsvRowWriter& operator=(const TsvRowWriter&) = delete;

    void write(BlockWriter& out, const std::vector<Value>& values) const {
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                out.append('\t');
            writeCell(out, m_columns[i], values[i]);
        }
        out.append("\r\n");
    }

private:
    struct TsvColumn {
        CellType type;
        const DateTimeFormat* dateFormat;
    };

    static void writeCell(BlockWriter& out, const TsvColumn& column, const Value& value) {
        if (column.type == CellType::DateTime)
            return writeDateTime(out, *column.dateFormat, value);
        if (column.type == CellType::Text) {
            if (const auto* text = std::get_if<std::string>(&value))
                return writeText(out, *text);
        } else if (writeNumberOfType(out, column.type, value)) {
            return;
        }
        writeAnyCell(out, value);
    }

    DateTimeFormat m_dateTime;
    DateTimeFormat m_time;
    std::vector<TsvColumn> m_columns;
};

} // namespace

std::string schemaLineOfColumns(const std::vector<Column>& columns) {
    std::string line;
    for (const Column& column : columns) {
        if (!line.empty())
            line += '\t';
        line += column.name + ":" + dataTypeToString(column.kind);
        if (column.kind == FieldKind::String || column.kind == FieldKind::WideString)
            line += ":" + std::to_string(column.width);
    }
    return line;
}

void writeTsvExport(const Table& table, BlockWriter& out) {
    out.append(schemaLineOfColumns(table.columns()));
    out.append("\r\n");
    const TsvRowWriter rowWriter(table.columns());
    for (const Row& row : table.rows())
        rowWriter.write(out, row.values);
}

std::string tsvExportText(const Table& table) {
    return collectBlocks([&](BlockWriter& out) { writeTsvExport(table, out); });
}

} // namespace tessix

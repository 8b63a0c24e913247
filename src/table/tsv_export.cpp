#include "table/tsv_export.h"

#include "table/byte_search.h"
#include "table/type_names.h"
#include "table/value_text.h"

namespace tessix {

namespace {

// How a column's cells are written, chosen once per column from its kind. A cell that does not hold the
// kind's own type (NULL above all) takes the general path.
enum class TsvColumn { DateTime, Time, Text, Int32, Int64, Float, Decimal, Other };

TsvColumn tsvColumnOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::Date:
    case FieldKind::DateTime:
        return TsvColumn::DateTime;
    case FieldKind::Time:
        return TsvColumn::Time;
    case FieldKind::Integer:
        return TsvColumn::Int32;
    case FieldKind::LargeInt:
        return TsvColumn::Int64;
    case FieldKind::Float:
    case FieldKind::Currency:
        return TsvColumn::Float;
    case FieldKind::Bcd:
        return TsvColumn::Decimal;
    default:
        return isTextKind(kind) ? TsvColumn::Text : TsvColumn::Other;
    }
}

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

template <class Number> void writeNumber(BlockWriter& out, Number number) {
    out.commit(writeNumberText(out.room(kMaxNumberTextLength), number));
}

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
        out.commit(writeNumberText(out.room(kMaxNumberTextLength), value));
}

class TsvRowWriter {
public:
    explicit TsvRowWriter(const std::vector<Column>& columns)
        : m_dateTime("yyyy-mm-dd hh:nn:ss.zzz"), m_time("hh:nn:ss.zzz") {
        for (const Column& column : columns)
            m_columns.push_back(tsvColumnOf(column.kind));
    }

    void write(BlockWriter& out, const std::vector<Value>& values) const {
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                out.append('\t');
            writeCell(out, m_columns[i], values[i]);
        }
        out.append("\r\n");
    }

private:
    void writeCell(BlockWriter& out, TsvColumn column, const Value& value) const {
        switch (column) {
        case TsvColumn::DateTime:
            return writeDateTime(out, m_dateTime, value);
        case TsvColumn::Time:
            return writeDateTime(out, m_time, value);
        case TsvColumn::Text:
            if (const auto* text = std::get_if<std::string>(&value))
                return writeText(out, *text);
            break;
        case TsvColumn::Int32:
            if (const auto* number = std::get_if<std::int32_t>(&value))
                return writeNumber(out, *number);
            break;
        case TsvColumn::Int64:
            if (const auto* number = std::get_if<std::int64_t>(&value))
                return writeNumber(out, *number);
            break;
        case TsvColumn::Float:
            if (const auto* number = std::get_if<double>(&value))
                return writeNumber(out, *number);
            break;
        case TsvColumn::Decimal:
            if (const auto* number = std::get_if<Decimal>(&value))
                return out.commit(number->write(out.room(Decimal::kMaxTextLength)));
            break;
        case TsvColumn::Other:
            break;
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
    const std::vector<Row>& rows = table.rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r + kPrefetchRows < rows.size())
            prefetchRow(rows[r + kPrefetchRows]);
        rowWriter.write(out, rows[r].values);
    }
}

std::string tsvExportText(const Table& table) {
    return collectBlocks([&](BlockWriter& out) { writeTsvExport(table, out); });
}

} // namespace tessix

#include "table/tsv_export.h"

#include "table/type_names.h"
#include "table/value_text.h"

namespace tessix {

namespace {

// Most texts hold no line break or TAB: they are appended in runs, not character by character.
void appendWithMarkers(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c != '\r' && c != '\n' && c != '\t')
            continue;
        out.append(text.substr(start, pos - start));
        out += c == '\t' ? "<tab>" : "<ln>";
        if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
    }
    out.append(text.substr(start));
}

DateValue daysOf(const Value& value) {
    const auto* date = std::get_if<DateTimeCell>(&value);
    return date ? date->days : kZeroDate;
}

void appendCell(std::string& out, const Column& column, const Value& value) {
    switch (column.kind) {
    case FieldKind::Date:
    case FieldKind::DateTime:
        appendDateTime(out, daysOf(value), "yyyy-mm-dd hh:nn:ss.zzz");
        return;
    case FieldKind::Time:
        appendDateTime(out, daysOf(value), "hh:nn:ss.zzz");
        return;
    default:
        break;
    }
    if (const auto* text = std::get_if<std::string>(&value))
        appendWithMarkers(out, *text);
    else if (const auto* flag = std::get_if<bool>(&value))
        out += *flag ? "True" : "False";
    else
        appendNumberText(out, value);
}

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

std::string tsvExportText(const Table& table) {
    std::string out = schemaLineOfColumns(table.columns()) + "\r\n";
    const size_t sampleRows = 64;
    for (size_t r = 0; r < table.rowCount(); ++r) {
        // The first rows tell how long the text gets, which spares copying it while it grows.
        if (r == sampleRows)
            out.reserve(out.size() / sampleRows * table.rowCount() * 9 / 8);
        const Row& row = table.rows()[r];
        for (size_t i = 0; i < row.values.size(); ++i) {
            if (i > 0)
                out += '\t';
            appendCell(out, table.columns()[i], row.values[i]);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace tessix

#include "table/tsv_export.h"

#include "table/type_names.h"
#include "table/value_text.h"

namespace tessix {

namespace {

void appendWithMarkers(std::string& out, std::string_view text) {
    for (size_t pos = 0; pos < text.size(); ++pos) {
        switch (text[pos]) {
        case '\r':
            if (pos + 1 < text.size() && text[pos + 1] == '\n')
                ++pos;
            out += "<ln>";
            break;
        case '\n':
            out += "<ln>";
            break;
        case '\t':
            out += "<tab>";
            break;
        default:
            out += text[pos];
        }
    }
}

DateValue daysOf(const Value& value) {
    const auto* date = std::get_if<DateTimeCell>(&value);
    return date ? date->days : kZeroDate;
}

void appendCell(std::string& out, const Column& column, const Value& value) {
    switch (column.kind) {
    case FieldKind::Date:
    case FieldKind::DateTime:
        out += formatDateTime(daysOf(value), "yyyy-mm-dd hh:nn:ss.zzz");
        return;
    case FieldKind::Time:
        out += formatDateTime(daysOf(value), "hh:nn:ss.zzz");
        return;
    default:
        break;
    }
    if (const auto* text = std::get_if<std::string>(&value))
        appendWithMarkers(out, *text);
    else if (const auto* flag = std::get_if<bool>(&value))
        out += *flag ? "True" : "False";
    else
        out += numberText(value);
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
    for (const Row& row : table.rows()) {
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

/*
 * Turns database values into the escaped cell text of the two result-set forms, and writes whole
 * HTML-TD tables and TSV lines from them. cellText first picks the form's text through
 * renderedText and then applies that form's escapes, so escaping always runs after rendering.
 * Schema items and column naming feed the header rows. HtmlTdTableWriter appends to a string the
 * caller owns, which must outlive the writer.
 */
#include "protocol/result_set_writer.h"

#include "util/strings.h"

namespace tessix {

namespace {

constexpr std::string_view kBinaryText = "System.Byte[]";

std::string escapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // CR is dropped, so a CR LF pair becomes a single line marker and a lone CR vanishes.
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "<tessix:ln>";
        else
            out += c;
    }
    return out;
}

std::string renderedText(const CellValue& value, CellForm form) {
    switch (value.kind) {
    case CellKind::Default:
    case CellKind::DateTime:
        return value.text;
    case CellKind::Bool: {
        // Any text other than "1" counts as false, so a text "true" renders as False or 0.
        bool on = value.text == "1";
        if (form == CellForm::Tsv)
            return on ? "1" : "0";
        return on ? "True" : "False";
    }
    case CellKind::Date:
        // Only HTML-TD widens the date with a midnight time; TSV keeps the bare date text.
        return form == CellForm::HtmlTd ? value.text + " 00:00:00.000" : value.text;
    case CellKind::RowVersion:
        return form == CellForm::HtmlTd ? value.text : std::string(kBinaryText);
    case CellKind::Binary:
        return std::string(kBinaryText);
    }
    // Reached only for a kind value outside the enumerators; it falls back to the raw text.
    return value.text;
}

} // namespace

std::string escapeErrorWords(std::string_view text) {
    return replaceAll(replaceAll(text, "error:", "<error :>"), "warning:", "<warning :>");
}

std::string escapeHtmlTdCell(std::string_view text) {
    // Angle brackets are escaped before the line marker is added, so the marker's own < and > stay
    // literal.
    std::string angled = replaceAll(replaceAll(text, "<", "&lt;"), ">", "&gt;");
    return escapeErrorWords(escapeLineBreaks(angled));
}

std::string escapeTsvCell(std::string_view text) {
    // Unlike HTML-TD, TSV leaves < and > as they are and escapes TAB, its field separator.
    return escapeErrorWords(replaceAll(escapeLineBreaks(text), "\t", "<tessix:tab>"));
}

std::string cellText(const CellValue& value, CellForm form) {
    if (value.isNull)
        return {};
    std::string text = renderedText(value, form);
    return form == CellForm::HtmlTd ? escapeHtmlTdCell(text) : escapeTsvCell(text);
}

std::string schemaItem(const ColumnSchema& column) {
    return column.name + ":" + column.typeName + ":" + column.size;
}

std::vector<ColumnSchema> nameUnnamedColumns(std::vector<ColumnSchema> columns) {
    // The counter advances only for unnamed columns, so two unnamed columns with a named one
    // between them still become computed_1 and computed_2.
    int counter = 0;
    for (ColumnSchema& column : columns) {
        if (column.name.empty())
            column.name = "computed_" + std::to_string(++counter);
    }
    return columns;
}

HtmlTdTableWriter::HtmlTdTableWriter(std::string& out, const std::vector<ColumnSchema>& columns)
    : m_out(out) {
    m_out += "<table><tr bgcolor=aaaaff><td>AutoRowId:int";
    for (const ColumnSchema& column : columns)
        m_out += "<td>" + schemaItem(column);
}

void HtmlTdTableWriter::addRow(const std::vector<CellValue>& cells) {
    // The count is incremented before it is written, so the first row is numbered 1 under the
    // AutoRowId header column.
    m_out += "<tr><td>" + std::to_string(++m_rowCount);
    for (const CellValue& cell : cells) {
        m_out += "<td>";
        m_out += cellText(cell, CellForm::HtmlTd);
    }
}

void HtmlTdTableWriter::finish() {
    m_out += "</table>";
}

std::string htmlTdTable(const std::vector<ColumnSchema>& columns,
                        const std::vector<std::vector<CellValue>>& rows) {
    std::string out;
    HtmlTdTableWriter writer(out, columns);
    for (const auto& row : rows)
        writer.addRow(row);
    writer.finish();
    return out;
}

std::string oneRowTable(std::string_view text) {
    return "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>computed:String<tr><td>1<td>" + std::string(text) +
           "</table>";
}

std::string tsvSchemaLine(const std::vector<ColumnSchema>& columns) {
    std::vector<std::string> items;
    items.reserve(columns.size());
    for (const ColumnSchema& column : columns)
        items.push_back(schemaItem(column));
    return join(items, "\t");
}

std::string tsvDataLine(const std::vector<CellValue>& cells) {
    std::vector<std::string> texts;
    texts.reserve(cells.size());
    for (const CellValue& cell : cells)
        texts.push_back(cellText(cell, CellForm::Tsv));
    return join(texts, "\t");
}

} // namespace tessix

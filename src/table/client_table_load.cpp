/*
 * Turns reply text and line lists into table rows. Every loader ends in loadLines, which finds the
 * schema line, opens the table with the columns readSchemaLine yields, and has loadRows convert
 * each data line cell by cell; parseAllTables instead keeps a reply's sections for later
 * loadParsedTable calls. Lines are held as string_views, so the text they point into must outlive
 * the load. A failure after the table opened leaves it open with its columns and no rows.
 */
#include "protocol/reply_sections.h"
#include "table/byte_search.h"
#include "table/cell_conversion.h"
#include "table/client_table.h"
#include "table/html_markers.h"
#include "table/schema_line.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

constexpr std::string_view kHtmlTdSeparator = "<td>";

std::vector<std::string_view> lineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    forEachLine(text, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::vector<std::string_view> views(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// Only positions of the separator's first byte, found with findByte, are compared in full, so for
// "<td>" only each '<' is checked. The separator must not be empty.
size_t findSeparator(std::string_view line, size_t from, std::string_view separator) {
    for (size_t at = findByte(line, from, separator.front()); at != std::string_view::npos;
         at = findByte(line, at + 1, separator.front())) {
        if (holdsAt(line, at, separator))
            return at;
    }
    return std::string_view::npos;
}

// The first `count` cells of a line into `cells`; false when the line has fewer.
bool takeCells(std::string_view line, std::string_view separator, size_t count,
               std::vector<std::string_view>& cells) {
    // For count 3, "a<td>b" stops at i 1 with two cells and returns false; "a<td>b<td>c<td>d"
    // gives a, b, c and leaves d unread.
    cells.clear();
    size_t pos = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t end = findSeparator(line, pos, separator);
        if (end == std::string_view::npos) {
            cells.push_back(line.substr(pos));
            return i + 1 == count;
        }
        cells.push_back(line.substr(pos, end - pos));
        pos = end + separator.size();
    }
    return true;
}

std::vector<Column> loadedColumns(const std::vector<SchemaColumn>& schema) {
    std::vector<Column> columns;
    columns.reserve(schema.size());
    for (const SchemaColumn& column : schema)
        columns.push_back(loadedColumn(column));
    return columns;
}

} // namespace

// m_initialized is cleared first, so a load that throws leaves the object not initialized.
void ClientTable::startLoad() {
    m_initialized = false;
    resetDataSet();
}

void ClientTable::parseAllTables(std::string_view inputStr) {
    m_parsedHeaders.clear();
    m_parsedLines.clear();
    if (inputStr.empty())
        throw Error("Stream passed to ParseAllTables is empty");
    const std::string text = cleanHtmlMarkers(inputStr);
    // Empty lines are dropped, and lines before the first "[" header are dropped because there is
    // no section to hold them yet.
    forEachLine(text, [this](std::string_view line) {
        if (line.empty())
            return;
        if (line.starts_with('[')) {
            m_parsedHeaders.emplace_back(line);
            m_parsedLines.emplace_back();
        } else if (!m_parsedLines.empty()) {
            m_parsedLines.back().emplace_back(line);
        }
    });
    m_tablesParsed = true;
}

void ClientTable::loadParsedTable(std::string_view name) {
    // A cancelled request leaves the table as it stands, not even reset.
    if (ActionCanceled)
        return;
    // The reset comes before the search, so a name with no section leaves the table reset.
    startLoad();
    if (m_parsedHeaders.empty())
        throw Error("No tables loaded");
    const std::string bracketed = "[" + std::string(name) + "]";
    for (size_t i = 0; i < m_parsedHeaders.size(); ++i) {
        if (m_parsedHeaders[i] == name || m_parsedHeaders[i] == bracketed) {
            // The section's lines, without their header, are joined with CR LF and loaded as a
            // whole reply, so its first kept line is the schema line.
            loadReplyTable(join(m_parsedLines[i], kCrLf));
            return;
        }
    }
}

void ClientTable::loadReplyTable(std::string_view reply, std::string_view sectionName) {
    if (ActionCanceled)
        return;
    startLoad();
    if (reply.empty())
        throw Error("Stream passed to OpenHtmlTable is empty");
    const std::string text = cleanHtmlMarkers(reply);
    // Keeps the section text alive while lines point into it.
    std::string section;
    std::vector<std::string_view> lines;
    if (sectionName.empty()) {
        lines = lineViews(text);
    } else {
        section = getReplySection(text, sectionName);
        lines = lineViews(section);
        // Leading empty lines go first, so a "[" header after blank lines is still removed.
        auto firstLine =
            std::find_if(lines.begin(), lines.end(), [](std::string_view line) { return !line.empty(); });
        lines.erase(lines.begin(), firstLine);
        if (!lines.empty() && lines.front().starts_with('['))
            lines.erase(lines.begin());
    }
    if (lines.empty())
        throw Error("No data to load for table");
    loadLines(std::move(lines), kHtmlTdSeparator);
}

void ClientTable::loadFromSlHtmlTd(const std::vector<std::string>& sl) {
    loadLines(views(sl), kHtmlTdSeparator);
}

void ClientTable::loadFromSlTsvViaXml(const std::vector<std::string>& sl) {
    loadLines(views(sl), "\t");
}

void ClientTable::loadFromStringTsvViaXml(std::string_view s) {
    loadLines(lineViews(s), "\t");
}

void ClientTable::loadLines(std::vector<std::string_view> lines, std::string_view separator) {
    size_t first = 0;
    // Only "//" lines before the first empty line are skipped; the empty lines after them are
    // skipped next.
    while (first < lines.size() && lines[first].starts_with("//"))
        ++first;
    startLoad();
    m_detectedDateOrder = kDetectedNone;
    while (first < lines.size() && lines[first].empty())
        ++first;
    if (first == lines.size())
        throw Error("no schema line for " + m_tableName);

    // Turning "<td>" into TAB lets one schema reader serve both forms; the TAB form kept here is
    // also what the error box in loadRows shows.
    m_schemaLine = replaceAll(lines[first], kHtmlTdSeparator, "\t");
    const std::vector<SchemaColumn> schema = readSchemaLine(m_schemaLine, m_agentUrl, *m_reporter);
    std::vector<Column> columns = loadedColumns(schema);
    if (columns.empty())
        throw Error("(k) could not create dataset " + m_tableName);
    m_table.open(std::move(columns));

    m_warnSchemaDataCountInconsistency = true;
    m_schemaFieldsCount = int(schema.size());
    try {
        // Rows appended before a failing conversion are removed before the error goes on, leaving
        // the open table with its columns, no rows and m_initialized false.
        loadRows(lines, first + 1, separator, schema);
    } catch (...) {
        m_table.removeAllRows();
        throw;
    }
    m_initialized = true;
}

void ClientTable::loadRows(const std::vector<std::string_view>& lines, size_t first,
                           std::string_view separator, const std::vector<SchemaColumn>& schema) {
    const size_t count = schema.size();
    CellReading reading{m_dateFormat, m_detectedDateOrder, *m_reporter, {}};
    std::vector<std::string_view> cells;
    cells.reserve(count);
    // Reserves room for every remaining line, empty and short ones included, so it can exceed the
    // rows appended.
    m_table.reserveRows(lines.size() - first);
    for (size_t i = first; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty())
            continue;
        // Only the first short line of a load raises the box; the flag, set again per load in
        // loadLines, then stays false and later short lines are skipped silently.
        if (!takeCells(line, separator, count, cells)) {
            if (m_warnSchemaDataCountInconsistency)
                m_reporter->showError("Fields in header <> fields in data line\r\nschema line: " +
                                      m_schemaLine + "\r\nsample data line: " + std::string(line) +
                                      "\r\nSimilar problems will not be displayed for this dataset");
            m_warnSchemaDataCountInconsistency = false;
            continue;
        }
        std::vector<Value> values;
        values.reserve(count);
        for (size_t c = 0; c < count; ++c)
            values.push_back(convertCell(cells[c], schema[c], reading));
        m_table.appendRow(std::move(values));
    }
}

} // namespace tessix

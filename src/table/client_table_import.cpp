/*
 * Reads loose TSV lines and TSV files into the table by rewriting the lines and handing them to
 * loadFromSlTsvViaXml. loadFromSlTsvStreamViaXml trims lines and cells and puts a given or made
 * schema line in front. importFromTsvFileViaXml reads a whole file or a sample of it, can convert
 * fixed-width lines, puts in a custom schema and then caps the line count.
 */
#include "table/client_table.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "util/text_file_lines.h"

namespace tessix {

namespace {

// The line with each TAB-separated cell trimmed.
std::string trimmedCells(std::string_view line) {
    std::vector<std::string_view> cells = splitView(line, "\t");
    std::string joined;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            joined += '\t';
        joined += trimView(cells[i]);
    }
    return joined;
}

size_t cellCount(std::string_view line) {
    return splitView(line, "\t").size();
}

// For 2 cells this gives "field1:String:255" TAB "field2:String:255"; 0 cells give an empty line.
std::string automaticSchemaLine(size_t cells) {
    std::string line;
    for (size_t i = 1; i <= cells; ++i)
        line += (i > 1 ? "\t" : "") + std::string("field") + std::to_string(i) + ":String:255";
    return line;
}

std::vector<std::string> readImportLines(const std::string& fn, int maxRows, bool loadSchemaOnly) {
    if (maxRows == -1 && !loadSchemaOnly)
        return readTextFileLines(fn);
    // A sample of the file: the lines of the line reader's first read.
    std::vector<std::string> lines = TextFileLines(fn).next();
    if (loadSchemaOnly && lines.size() > 1)
        lines.resize(1);
    return lines;
}

} // namespace

void ClientTable::loadFromSlTsvStreamViaXml(const std::vector<std::string>& slIn, bool schemaInFirstLine) {
    startLoad();
    // Slot 0 is held for the schema line, so the data lines can be collected before it is known
    // which schema line goes there.
    std::vector<std::string> lines(1); // the schema line goes first
    for (size_t i = schemaInFirstLine ? 1 : 0; i < slIn.size(); ++i) {
        std::string_view trimmed = trimView(slIn[i]);
        if (trimmed.empty() || trimmed == ",")
            continue;
        lines.push_back(trimmedCells(slIn[i]));
    }
    // Only the last kept line is compared with the schema; earlier lines with other counts reach
    // loadRows, which skips short ones. With no data lines the count is 0, the made schema line is
    // empty, and the load fails with "no schema line".
    const size_t lastCells = lines.size() > 1 ? cellCount(lines.back()) : 0;
    if (!schemaInFirstLine) {
        lines.front() = automaticSchemaLine(lastCells);
    } else if (!slIn.empty()) {
        lines.front() = slIn.front();
        const size_t schemaItems = cellCount(lines.front());
        if (lastCells != 0 && lastCells != schemaItems)
            throw Error(
                "Fields in schema line <> # of fields: Details: schema: " + std::to_string(schemaItems) +
                " <> data: " + std::to_string(lastCells) + "\r\n" + lines.front());
    }
    loadFromSlTsvViaXml(lines);
}

void ClientTable::importFromTsvFileViaXml(const std::string& fn, bool ignoreFirstLine, int dateformat,
                                          std::string_view customSchema, bool convertFixedToCSV, int maxRows,
                                          bool loadSchemaOnly) {
    startLoad();
    std::vector<std::string> lines = readImportLines(fn, maxRows, loadSchemaOnly);
    if (convertFixedToCSV)
        convertFixedWidthToTsv(lines);
    // The first line is dropped after any fixed-width conversion and before a custom schema is
    // inserted, so a custom schema can replace the file's own header.
    if (ignoreFirstLine && !lines.empty())
        lines.erase(lines.begin());
    const bool automaticSchema = customSchema == "auto";
    if (!customSchema.empty() && !automaticSchema)
        lines.insert(lines.begin(), replaceAll(customSchema, ",", "\t"));
    if (loadSchemaOnly && lines.size() > 1)
        lines.resize(1);
    m_dateFormat = dateformat;
    // Only -1 means "all lines"; no count of lines can honour another negative limit either.
    if (!lines.empty() && maxRows >= 0 && lines.size() > size_t(maxRows)) {
        m_reporter->showInfo("Loading " + groupThousands(maxRows) + " first rows");
        lines.resize(size_t(maxRows));
    }
    // With "auto" no schema line was inserted, so loadFromSlTsvStreamViaXml makes one from the
    // last line's cell count.
    if (automaticSchema)
        loadFromSlTsvStreamViaXml(lines, false);
    else
        loadFromSlTsvViaXml(lines);
}

} // namespace tessix

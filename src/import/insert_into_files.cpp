/*
 * Writes files of insert statements from three kinds of source: a TSV file read in pieces, an XML
 * data packet loaded whole, or a table already in memory. Every writer hands writeNewFileStreamed
 * a callback that writes through the sink it is given, starting with writeHead and then the
 * statements. The TSV path puts the schema line taken from the first read in front of every later
 * read, so that each piece parses with the same columns. Each writer also counts the statements it
 * wrote.
 */
#include "import/insert_into_files.h"

#include "import/each_box_once.h"
#include "import/source_file_names.h"
#include "import/sql_names.h"
#include "table/client_table.h"
#include "util/error.h"
#include "util/file_names.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "util/text_file_lines.h"

#include <filesystem>

namespace tessix {

namespace {

using Sink = std::function<void(std::string_view)>;

// The table writer reports progress after every 100th row.
constexpr size_t kProgressRows = 100;

void writeLine(const Sink& sink, std::string_view line) {
    sink(line);
    sink(kCrLf);
}

void writeLines(const Sink& sink, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        writeLine(sink, line);
}

// The head of the file: the byte-order mark, and the identity-insert line where asked (SQL Server only).
void writeHead(const Sink& sink, const EditTarget& target, bool identityInsert) {
    // The byte-order mark is always written first, before any identity-insert line.
    sink(kUtf8ByteOrderMark);
    if (identityInsert && target.dialect == SqlDialect::SqlServer)
        writeLine(sink, identityInsertStatement(target.tableName, true));
}

} // namespace

std::string insertIntoFileName(const std::string& folder, std::string_view destinationName, DateValue when) {
    const std::string name = "insert_into " + replaceAll(destinationName, "/", "_") + ".sql";
    // Destination "dbo/orders" gives "insert_into dbo_orders.sql" in the folder, which
    // timeStampedFileName then stamps with `when`.
    return timeStampedFileName((std::filesystem::path(folder) / name).string(), when);
}

InsertIntoFile writeInsertIntoFromTsv(const std::string& tsvFile, const TsvSourceOptions& options,
                                      EditTarget target, bool identityInsert, const std::string& path,
                                      Reporter& reporter, const ProgressText& progress, size_t bufferSize) {
    // The table named by the file overrides the target before the empty-name check, so a file name
    // can supply a missing table.
    if (const auto fileTable = tableNameOfTsvFileName(tsvFile))
        target.tableName = *fileTable;
    if (trimView(target.tableName).empty())
        throw Error("No destination table name");
    TextFileLines reader(tsvFile, bufferSize);
    InsertIntoFile result;
    // The piece table reports its problems through `boxes` rather than straight to the reporter.
    EachBoxOnce boxes(reporter);
    ClientTable piece(boxes);
    result.file = writeNewFileStreamed(path, [&](const Sink& sink) {
        writeHead(sink, target, identityInsert);
        std::string schemaLine;
        bool first = true;
        size_t processed = 0;
        // The reader returns an empty vector once the file is exhausted, which ends the loop.
        for (std::vector<std::string> lines = reader.next(); !lines.empty(); lines = reader.next()) {
            processed += lines.size();
            // Only the first read holds the schema line; `first` is cleared afterwards so later
            // reads reuse the saved line.
            if (first)
                schemaLine = takeTsvSchemaLine(lines, options);
            first = false;
            lines.insert(lines.begin(), schemaLine);
            piece.setDateFormat(options.dateFormat);
            piece.loadFromSlTsvViaXml(lines);
            const std::vector<std::string> script = insertScriptOfTable(target, piece.table());
            writeLines(sink, script);
            // Half the script's lines are counted as statements: a 200-line script adds 100.
            result.statements += script.size() / 2;
            if (progress)
                progress("processed " + std::to_string(processed) + " lines");
        }
    });
    return result;
}

InsertIntoFile writeInsertIntoFromXml(const std::string& xmlFile, const EditTarget& target,
                                      bool identityInsert, const std::string& path, Reporter& reporter) {
    ClientTable source(reporter);
    // The XML is loaded and the whole script built before the file is created, so a load failure
    // throws before any file is written.
    loadXmlSource(source, xmlFile);
    const std::vector<std::string> script = insertScriptOfTable(target, source.table());
    InsertIntoFile result;
    result.file = writeNewFileStreamed(path, [&](const Sink& sink) {
        writeHead(sink, target, identityInsert);
        writeLines(sink, script);
    });
    result.statements = script.size() / 2;
    return result;
}

InsertIntoFile writeInsertIntoFromTable(const Table& source, const EditTarget& target, bool identityInsert,
                                        const std::string& path, const ProgressText& progress) {
    // The insert head is built once from the source columns and reused for every row.
    const InsertHead head = insertHeadOfColumns(target, source.columns());
    InsertIntoFile result;
    result.file = writeNewFileStreamed(path, [&](const Sink& sink) {
        writeHead(sink, target, identityInsert);
        const size_t total = source.rowCount();
        for (size_t row = 0; row < total; ++row) {
            writeLine(sink, kStatementSeparatorLine);
            writeLine(sink, head.text + " " +
                                selectOfRow(source.columns(), source.rows()[row].values, head.columns,
                                            target.dialect));
            // For 250 rows, progress is reported after rows 100 and 200; the last 50 rows give no
            // report.
            if ((row + 1) % kProgressRows == 0 && progress)
                progress("processing record " + std::to_string(row + 1) + " of " + std::to_string(total));
        }
        // One statement per row, so the count is the table's row count.
        result.statements = total;
    });
    return result;
}

std::string insertIntoSavedMessage(size_t count, std::string_view file) {
    return std::to_string(count) + " \"insert into\" commands saved in " + std::string(file) +
           "\r\nClick \"Batch Process\" to process the file";
}

std::string tableInsertIntoSavedMessage(std::string_view file) {
    return "insert into commands saved in " + std::string(file) +
           "\r\nPress OK to locate the file in Windows Explorer";
}

} // namespace tessix

#pragma once

#include "table/date_reading.h"
#include "table/table.h"
#include "table/table_editor.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class Reporter;
struct SchemaColumn;

// A table together with the reader that fills it from result sets (agent replies in HTML-TD form, TSV
// lines and files) and writes it out as TSV. Every load resets the table first, so it always holds exactly
// one result set; a failed load leaves it without rows (closed and without columns when the schema line was
// not read, else open with the new columns). Boxes and notices go to the reporter. One thread at a time.
class ClientTable {
public:
    explicit ClientTable(Reporter& reporter, std::string tableName = {});
    ClientTable(const ClientTable&) = delete;
    ClientTable& operator=(const ClientTable&) = delete;

    const Table& table() const { return m_table; }
    // Row edits with their change log; every load starts it afresh.
    TableEditor& editor() { return m_editor; }
    const TableEditor& editor() const { return m_editor; }

    // The agent URL decides how "timestamp" columns are read (date-times for ".php" agents).
    void setAgentUrl(std::string url) { m_agentUrl = std::move(url); }
    // How date texts are read: one of the kDateFormat... values; file imports set it, replies use 0.
    int dateFormat() const { return m_dateFormat; }
    void setDateFormat(int format) { m_dateFormat = format; }

    // Set when the request that would fill this table was cancelled: the reply loaders then do nothing.
    std::atomic<bool> ActionCanceled{false};

    // Splits a reply, its HTML markers cleaned, into its sections: each header line ("[...]") with the
    // non-empty lines under it (lines before the first header belong to none). Throws Error "Stream passed
    // to parseAllTables is empty" and the errors of the marker cleaning.
    void parseAllTables(std::string_view inputStr);

    // Loads the first parsed section whose header is name or "[" + name + "]" as a reply table; leaves the
    // table reset when there is none. Throws Error "No tables loaded" when nothing has been parsed.
    void loadParsedTable(std::string_view name);

    // Loads an HTML-TD result set from a whole reply, or from its section `sectionName` when one is given
    // (a first line starting with "[" is dropped). Throws Error "Stream passed to OpenHtmlTable is empty",
    // "No data to load for table", the marker-cleaning errors and those of the line loaders.
    void loadReplyTable(std::string_view reply, std::string_view sectionName = {});

    // Loads lines in HTML-TD form (cells separated by "<td>"): leading "//" and empty lines skipped, the
    // first line is the schema line, every further non-empty line a row. Lines with fewer cells than
    // columns are skipped (the first one of a load reported in an error box), extra cells ignored. Throws
    // Error "no schema line for " + name, "(k) could not create dataset " + name (no columns), and the
    // errors of schema reading and cell conversion.
    void loadFromSlHtmlTd(const std::vector<std::string>& sl);

    // loadFromSlHtmlTd for lines in TSV form (cells separated by TAB).
    void loadFromSlTsvViaXml(const std::vector<std::string>& sl);

    // loadFromSlTsvViaXml of the lines of a text.
    void loadFromStringTsvViaXml(std::string_view s);

    // Loads loose TSV lines: lines empty or "," after trimming dropped, cells trimmed. Without a schema
    // line in front, one is made of "field" + n + ":String:255" for the cell count of the last line.
    // Throws Error "Fields in schema line <> # of fields: ..." when the last line's cell count differs
    // from the schema line's, and the errors of loadFromSlTsvViaXml.
    void loadFromSlTsvStreamViaXml(const std::vector<std::string>& slIn, bool schemaInFirstLine);

    // Reads a TSV (or, converted, fixed-width) file into the table. customSchema: empty for the file's own
    // schema line, "auto" for columns "field" + n, else schema items separated by ",". maxRows -1 reads the
    // whole file; any other value reads only the line reader's first read and keeps at most maxRows lines
    // (schema line included), saying so in an information box. loadSchemaOnly keeps the first line alone.
    void importFromTsvFileViaXml(const std::string& fn, bool ignoreFirstLine, int dateformat,
                                 std::string_view customSchema, bool convertFixedToCSV, int maxRows,
                                 bool loadSchemaOnly);

    // See convertFixedWidthToTsv.
    void convertFixedWidthToTsv(std::vector<std::string>& sl);

    // Makes the table an empty one with the columns of a schema line.
    void initSchema(std::string_view schemaLine);

    // Removes every row by reloading the table from its own schema line.
    void clearTableData();

    // Closes the table and removes every column.
    void resetDataSet();

    // Takes over the result another object loaded (its table and what its reader knew of it), with no
    // edits pending; the other object is left without a result.
    void takeResultOf(ClientTable& source);

    // Takes a table read elsewhere (a data packet, a database file) as this object's result: its columns
    // make the schema line, and no edits are pending.
    void loadTable(Table table);

    // Removes every row of an open table, each logged as a deletion.
    void deleteAll();

    // The schema line of the current columns (see schemaLineOfColumns).
    std::string generateLineFromSchemaTsv() const;

    // Writes the table to a TSV file (UTF-8 with byte-order mark, CR LF; see tsvExportText). When an existing
    // file cannot be deleted, shows the error box "File already exists, and could not be deleted" instead.
    void exportToTsv(const std::string& fn);

    // The reader's state of the last load.
    const std::string& schemaLine() const { return m_schemaLine; }
    int schemaFieldsCount() const { return m_schemaFieldsCount; }
    bool initialized() const { return m_initialized; }
    int detectedDateOrder() const { return m_detectedDateOrder; }
    const std::vector<std::string>& parsedHeaders() const { return m_parsedHeaders; }
    const std::vector<std::vector<std::string>>& parsedLines() const { return m_parsedLines; }
    bool tablesParsed() const { return m_tablesParsed; }

protected:
    Table m_table;
    TableEditor m_editor{m_table};
    Reporter* m_reporter;
    std::string m_tableName;
    std::string m_agentUrl;

    std::string m_schemaLine;
    int m_schemaFieldsCount = 0;
    bool m_warnSchemaDataCountInconsistency = true;
    int m_dateFormat = kDateFormatAutomatic;
    int m_detectedDateOrder = kDetectedNone;
    std::vector<std::string> m_parsedHeaders;
    std::vector<std::vector<std::string>> m_parsedLines;
    bool m_tablesParsed = false;
    bool m_initialized = false;

private:
    void startLoad();
    void loadLines(std::vector<std::string_view> lines, std::string_view separator);
    void loadRows(const std::vector<std::string_view>& lines, size_t first, std::string_view separator,
                  const std::vector<SchemaColumn>& schema);
};

} // namespace tessix

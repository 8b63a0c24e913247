#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The two textual forms a result set travels in.
enum class CellForm { HtmlTd, Tsv };

// How a value is turned into cell text; the forms differ only for some of these.
enum class CellKind {
    Default,    // the value's ordinary text in both forms
    Bool,       // text "1" or "0": HTML-TD writes "True"/"False", TSV "1"/"0"
    DateTime,   // text "yyyy-MM-dd HH:mm:ss.fff" in both forms
    Date,       // text "yyyy-MM-dd": HTML-TD appends a midnight time, TSV keeps it
    RowVersion, // text is the big-endian number in decimal: HTML-TD writes it, TSV "System.Byte[]"
    Binary,     // never transferred: "System.Byte[]" in both forms
};

// One value as a database reader delivers it, before the form's rendering and escapes.
struct CellValue {
    bool isNull = false;
    CellKind kind = CellKind::Default;
    std::string text;
};

// Describes one column of a result set: the parts of its name:type:size schema item.
struct ColumnSchema {
    std::string name;
    std::string typeName;
    std::string size;
};

// The HTML-TD cell escapes, in their order: < > then CR dropped, LF, error:, warning:.
std::string escapeHtmlTdCell(std::string_view text);

// The TSV cell escapes, in their order: CR dropped, LF, TAB, error:, warning:.
std::string escapeTsvCell(std::string_view text);

// Escapes that keep database text (object texts) from reading as an error signal: error: and warning:.
std::string escapeErrorWords(std::string_view text);

// The escaped cell text of a value in the given form (NULL gives the empty text).
std::string cellText(const CellValue& value, CellForm form);

// name:type:size.
std::string schemaItem(const ColumnSchema& column);

// Gives every unnamed column "computed_" + n, n counted from 1 within the result set.
std::vector<ColumnSchema> nameUnnamedColumns(std::vector<ColumnSchema> columns);

// Writes one HTML-TD table, a single line without line breaks, row by row.
class HtmlTdTableWriter {
public:
    // Starts the table with its header row (AutoRowId first) in `out`.
    HtmlTdTableWriter(std::string& out, const std::vector<ColumnSchema>& columns);
    // Appends one data row numbered from 1; `cells` holds one value per column.
    void addRow(const std::vector<CellValue>& cells);
    // Closes the table; rows added afterwards are a programming error.
    void finish();
    std::size_t rowCount() const { return m_rowCount; }

private:
    std::string& m_out;
    std::size_t m_rowCount = 0;
};

// A whole HTML-TD table of rows already in memory.
std::string htmlTdTable(const std::vector<ColumnSchema>& columns,
                        const std::vector<std::vector<CellValue>>& rows);

// The fixed one-row table holding `text` in a column "computed:String" (used for "executed ok").
std::string oneRowTable(std::string_view text);

inline constexpr std::string_view kExecutedOk = "executed ok";

// The TSV schema line: schema items joined by TAB, no AutoRowId, no line end.
std::string tsvSchemaLine(const std::vector<ColumnSchema>& columns);

// One TSV record: the escaped cell texts joined by TAB, no line end.
std::string tsvDataLine(const std::vector<CellValue>& cells);

} // namespace tessix

#pragma once

#include "table/table.h"

#include <optional>
#include <string>
#include <vector>

namespace tessix {

class Reporter;

// The file formats a table is exported to.
enum class ExportFormat { Tsv, Xml, Sqlite, Xlsx };

// The format of a name as the command line spells it ("tsv", "xml", "sqlite", "xlsx"); nothing for others.
std::optional<ExportFormat> exportFormatNamed(const std::string& name);

// The extension of the format's files: ".tsv", ".xml", ".sqlite", ".xlsx".
std::string exportExtension(ExportFormat format);

// What an export needs besides the table and the file.
struct ExportSettings {
    std::string sqliteTableName;   // the new table of a SQLite export
    std::vector<int> columnWidths; // the columns' widths in pixels for a workbook; absent: the default
};

// Writes the table to `path` in the format and returns the path written. Nothing existing is replaced:
// TSV (UTF-8 with byte-order mark), XML data packet and workbook files go to the first free name for
// `path` (freeFileName), written in full under a temporary name first; a SQLite export adds its table to
// the file when the file is there (exportToSqliteFile). Throws Error for a failure; messages that do not
// end the export go to the reporter.
std::string exportTableFile(const Table& table, ExportFormat format, const std::string& path,
                            const ExportSettings& settings, Reporter& reporter);

} // namespace tessix

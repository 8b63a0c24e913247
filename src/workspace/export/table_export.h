#pragma once

#include "table/export_file.h"
#include "util/date_time.h"

#include <optional>
#include <string>
#include <vector>

namespace tessix {

class Reporter;

// The export folder: the folder the setting names (a relative one inside the settings folder), or
// "exports" in the settings folder when the setting is empty or blank.
std::string exportFolderOf(const std::string& settingsFolder, const std::string& setting = {});

// Creates the folder (and its parents) when missing; throws Error "Cannot create folder ..." otherwise.
void createExportFolder(const std::string& folder);

// The SQLite export's file name: the project's agent host + "_" + database id + ".sqlite".
std::string sqliteExportFileName(const std::string& tunnelHostName, const std::string& databaseId);

// The file name with the format's extension appended when the name does not contain it.
std::string withExportExtension(const std::string& fileName, ExportFormat format);

// One export of the export panel.
struct ExportRequest {
    ExportFormat format = ExportFormat::Tsv;
    const Table* table = nullptr; // the result; null or closed when none is loaded
    std::string folder;           // the export folder, created when missing
    std::string fileName;         // as the user gave it (the extension already appended)
    std::string updateTable;      // names the SQLite table (sqliteExportTableName)
    std::vector<int> columnWidths;
    DateValue now = kZeroDate;
};

// Runs one export and returns the path written; nothing when it did not happen, after telling the
// reporter: "Invalid characters in database name" for a name holding ":", "\" or "/" (a name that leaves
// the folder is no file name), "no source data" without a result, the writer's failure as an error box.
// A SQLite export ends with "Exported to SQLite -> OK".
std::optional<std::string> runExport(const ExportRequest& request, Reporter& reporter);

// "Open in Excel": writes the result as a workbook named timeStampedFileName("ExcelExport.xlsx") in the
// settings folder (never over an existing file) and returns its path; nothing after telling the reporter
// ("no source data", or the failure).
std::optional<std::string> writeExcelWorkbook(const Table* table, const std::string& settingsFolder,
                                              const std::vector<int>& columnWidths, Reporter& reporter);

} // namespace tessix

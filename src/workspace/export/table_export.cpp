/*
 * Helpers for the export panel: they pick and create the export folder, build export file names,
 * and run one export of an open table through exportTableFile. runExport and writeExcelWorkbook
 * check their input first. They turn any Error into a reporter message and an empty result, so
 * callers only need to test the optional.
 */
#include "workspace/export/table_export.h"

#include "table/sqlite_export.h"
#include "util/error.h"
#include "util/file_names.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <filesystem>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// A table counts as a source only when it is non-null and open.
bool hasSource(const Table* table) {
    return table && table->isOpen();
}

} // namespace

std::string exportFolderOf(const std::string& settingsFolder, const std::string& setting) {
    const bool blank = trim(setting).empty();
    // Because std::filesystem's `/` returns the right side when that side is absolute, an absolute
    // setting replaces the settings folder entirely.
    return (fs::path(settingsFolder) / (blank ? std::string("exports") : setting)).string();
}

void createExportFolder(const std::string& folder) {
    std::error_code error;
    // An existing folder is not an error, since create_directories then just returns false.
    fs::create_directories(folder, error);
    if (error)
        throw Error("Cannot create folder \"" + folder + "\". " + error.message());
}

// With host "h1" and id "7", this gives "h1_7.sqlite".
std::string sqliteExportFileName(const std::string& tunnelHostName, const std::string& databaseId) {
    return tunnelHostName + "_" + databaseId + exportExtension(ExportFormat::Sqlite);
}

std::string withExportExtension(const std::string& fileName, ExportFormat format) {
    const std::string extension = exportExtension(format);
    // The extension is looked for anywhere in the name, not just at its end: for Sqlite,
    // "x.sqlite.old" is left as it is.
    return fileName.find(extension) == std::string::npos ? fileName + extension : fileName;
}

std::optional<std::string> runExport(const ExportRequest& request, Reporter& reporter) {
    // The name is checked before the source, so a bad name is reported even when no result is
    // loaded.
    if (request.fileName.find_first_of(":\\/") != std::string::npos) {
        reporter.showInfo("Invalid characters in database name");
        return std::nullopt;
    }
    if (!hasSource(request.table)) {
        reporter.showInfo("no source data");
        return std::nullopt;
    }
    ExportSettings settings;
    // The SQLite table name is set for every format; it is derived from the request's time and
    // updateTable.
    settings.sqliteTableName = sqliteExportTableName(request.now, request.updateTable);
    settings.columnWidths = request.columnWidths;
    try {
        createExportFolder(request.folder);
        const std::string path = (fs::path(request.folder) / request.fileName).string();
        // The path returned to the caller is the one the writer gives back.
        std::string written = exportTableFile(*request.table, request.format, path, settings, reporter);
        if (request.format == ExportFormat::Sqlite)
            reporter.showInfo("Exported to SQLite -> OK");
        return written;
    } catch (const Error& e) {
        reporter.showError(e.what());
        return std::nullopt;
    }
}

std::optional<std::string> writeExcelWorkbook(const Table* table, const std::string& settingsFolder,
                                              const std::vector<int>& columnWidths, Reporter& reporter) {
    if (!hasSource(table)) {
        reporter.showInfo("no source data");
        return std::nullopt;
    }
    ExportSettings settings;
    settings.columnWidths = columnWidths;
    try {
        createExportFolder(settingsFolder);
        const std::string path =
            (fs::path(settingsFolder) / timeStampedFileName("ExcelExport.xlsx")).string();
        return exportTableFile(*table, ExportFormat::Xlsx, path, settings, reporter);
    } catch (const Error& e) {
        reporter.showError(e.what());
        return std::nullopt;
    }
}

} // namespace tessix

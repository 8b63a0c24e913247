/*
 * Writes the result to a workbook and hands its path to an opener. The opener can be replaced, and
 * by default it is the desktop's default program.
 */
#include "ui/export/open_in_excel.h"

#include "util/reporter.h"
#include "workspace/export/table_export.h"

#include <QDesktopServices>
#include <QUrl>
#include <filesystem>

namespace tessix {

bool openWithDefaultProgram(const std::string& path) {
    // The path becomes a file URL. openUrl reports false when no program could take it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

std::string openInExcel(const Table* table, const std::string& settingsFolder,
                        const std::vector<int>& columnWidths, Reporter& reporter,
                        const std::function<bool(const std::string& path)>& open) {
    const std::optional<std::string> workbook =
        writeExcelWorkbook(table, settingsFolder, columnWidths, reporter);
    // Nothing was written, so nothing is opened and the path is empty.
    if (!workbook)
        return {};
    // If the opener fails, the workbook stays on disk. The message names the file and its folder
    // so it can be found, and the path is still returned.
    if (!open(*workbook)) {
        const std::filesystem::path path(*workbook);
        reporter.showError("No program opened the workbook " + path.filename().string() +
                           ". It was saved in the folder " + path.parent_path().string());
    }
    return *workbook;
}

} // namespace tessix

#pragma once

#include "table/export_file.h"
#include "ui/widgets/caption_panel.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tessix {

class Reporter;
class Table;

// The export panel: the result table to a SQLite database file (a new table per export), an XML data
// packet, a TSV file or an Excel workbook in the export folder (the setting's folder, or "exports" in the
// settings folder). The
// page shown decides what "Export" writes; XML, TSV and workbook files never replace an existing file and
// are shown in the file manager once written.
class ExportPanel : public CaptionPanel {
    Q_OBJECT
public:
    ExportPanel(std::string settingsFolder, Reporter& reporter, QWidget* parent);

    // The result to export: null when none is loaded.
    std::function<const Table*()> currentTable;
    // The "Update Table:" text, which names the SQLite table.
    std::function<std::string()> updateTable;
    // The grid's column widths in pixels.
    std::function<std::vector<int>()> columnWidths;
    // Shows a written file (the file manager by default).
    std::function<void(const std::string& path)> showFile;
    // Opens the export folder (the desktop's default program by default).
    std::function<void(const std::string& folder)> openFolder;
    // The export folder setting as it stands (empty: the default folder).
    std::function<std::string()> folderSetting;

    // The project's agent host and database id, which name the SQLite file.
    void setProject(const std::string& tunnelHostName, const std::string& databaseId);
    // Centred, on the SQLite page, with the focus on "Export".
    void open();

    // Runs the export of the page shown; returns the path written, empty when nothing was.
    std::string exportShownPage();
    // Creates the export folder when missing and opens it.
    void openExportFolder();

    QTabWidget* pages() const { return m_pages; }
    QLineEdit* fileNameField(ExportFormat format) const { return m_fileNames[int(format)]; }
    QLineEdit* folderField() const { return m_folder; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* openFolderLink() const { return m_openFolder; }

private:
    QWidget* addPage(ExportFormat format, const QString& caption, const QString& label, const QString& name);
    ExportFormat shownFormat() const;
    std::string exportFolder() const;

    std::string m_settingsFolder;
    Reporter& m_reporter;
    std::string m_tunnelHostName;
    std::string m_databaseId;
    QTabWidget* m_pages;
    QLineEdit* m_fileNames[4] = {};
    QLineEdit* m_folder;
    QLabel* m_openFolder;
    QPushButton* m_export;
    QPushButton* m_close;
};

} // namespace tessix

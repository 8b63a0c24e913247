/*
 * Builds the export panel and turns its "Export" click into one export request. The four tabs are
 * built in the same order as kPageOrder, so the shown tab's index picks the format and m_fileNames
 * maps each format to its file name box. setProject must run before open(), because open() builds
 * the read-only SQLite file name from the stored host and database id. The caller may replace the
 * currentTable, updateTable, columnWidths and folderSetting callbacks; each one that is unset
 * falls back to null, empty or a default when a request is built.
 */
#include "ui/export/export_panel.h"

#include "ui/shell/shell_services.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/reporter.h"
#include "workspace/export/table_export.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessix {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The formats of the pages, in the order shown.
constexpr ExportFormat kPageOrder[] = {ExportFormat::Sqlite, ExportFormat::Xml, ExportFormat::Tsv,
                                       ExportFormat::Xlsx};

} // namespace

// The panel starts hidden; the caller shows it with open(), and "Close" only hides it, so the
// panel keeps its field texts between uses.
ExportPanel::ExportPanel(std::string settingsFolder, Reporter& reporter, QWidget* parent)
    : CaptionPanel("panelExportToMdb", tr("Export to SQLite"), parent),
      m_settingsFolder(std::move(settingsFolder)), m_reporter(reporter) {
    // These are the default actions. A caller may replace either one after construction, because
    // both are read when they are used.
    showFile = [](const std::string& path) { showInExplorer(path); };
    openFolder = [this](const std::string& folder) { shellOpen(folder, {}, {}, m_reporter); };

    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pcExport");
    addPage(ExportFormat::Sqlite, tr("Export SQLite"), tr("SQLite database filename"), "edSqliteFilename");
    addPage(ExportFormat::Xml, tr("Export XML"), tr("XML database filename"), "edXmlFilename");
    addPage(ExportFormat::Tsv, tr("Export TSV"), tr("TSV database filename"), "edTsvFilename");
    addPage(ExportFormat::Xlsx, tr("Export XLSX"), tr("XLSX workbook filename"), "edXlsxFilename");
    // The SQLite name is never typed. open() fills it in from the project on each call.
    fileNameField(ExportFormat::Sqlite)->setReadOnly(true);
    fileNameField(ExportFormat::Xml)->setText("export.xml");
    fileNameField(ExportFormat::Tsv)->setText("export.tsv");
    fileNameField(ExportFormat::Xlsx)->setText("export.xlsx");

    // The box only shows the folder. It is filled in again on each open(), because the folder
    // setting may change in the meantime.
    m_folder = new QLineEdit(qt(exportFolder()), this);
    m_folder->setObjectName("edExportFolder");
    m_folder->setReadOnly(true);
    // The href value is never read. Any activation of the link opens the export folder.
    m_openFolder = new QLabel("<a href=\"folder\">" + tr("Open export folder") + "</a>", this);
    m_openFolder->setObjectName("lblOpenExportFolder");
    m_openFolder->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_openFolder);

    m_export = new QPushButton(tr("Export"), this);
    m_export->setObjectName("bExport");
    // As the default button, "Export" is what the Enter key presses while the panel has focus.
    m_export->setDefault(true);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName("bCloseExport");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_export);
    buttons->addWidget(m_close);

    bodyLayout()->addWidget(m_pages);
    bodyLayout()->addLayout(folderRow);
    bodyLayout()->addLayout(buttons);
    resize(520, 240);

    connect(m_export, &QPushButton::clicked, this, [this] { exportShownPage(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_openFolder, &QLabel::linkActivated, this, [this] { openExportFolder(); });
}

// Fills the m_fileNames slot at the format's int value, so each format must be added once and must
// fit the four slots. The call order sets the tab index, which kPageOrder must match.
QWidget* ExportPanel::addPage(ExportFormat format, const QString& caption, const QString& label,
                              const QString& name) {
    auto* page = new QWidget(m_pages);
    page->setObjectName(name + "Page");
    auto* field = new QLineEdit(page);
    field->setObjectName(name);
    auto* form = new QFormLayout(page);
    form->addRow(label, field);
    m_fileNames[int(format)] = field;
    m_pages->addTab(page, caption);
    return page;
}

// Only stores the values. The SQLite file name is derived from them on the next open().
void ExportPanel::setProject(const std::string& tunnelHostName, const std::string& databaseId) {
    m_tunnelHostName = tunnelHostName;
    m_databaseId = databaseId;
}

// The SQLite file name is rebuilt from the stored project, and the tab goes back to index 0, which
// is SQLite in kPageOrder.
void ExportPanel::open() {
    showPanelCentered(this);
    fileNameField(ExportFormat::Sqlite)->setText(qt(sqliteExportFileName(m_tunnelHostName, m_databaseId)));
    m_pages->setCurrentIndex(0);
    m_folder->setText(qt(exportFolder()));
    m_export->setFocus();
}

ExportFormat ExportPanel::shownFormat() const {
    // This relies on the four tabs always existing, so currentIndex stays in the range 0 to 3.
    return kPageOrder[m_pages->currentIndex()];
}

std::string ExportPanel::exportFolder() const {
    // An unset folderSetting counts as an empty setting, which exportFolderOf treats as the
    // default folder.
    return exportFolderOf(m_settingsFolder, folderSetting ? folderSetting() : std::string());
}

// Reads everything fresh at click time: the shown format, its box, the folder and the callbacks'
// current values.
std::string ExportPanel::exportShownPage() {
    const ExportFormat format = shownFormat();
    QLineEdit* field = fileNameField(format);
    ExportRequest request;
    request.format = format;
    request.fileName = field->text().toStdString();
    // Only for the typed names, withExportExtension fixes the extension. The corrected name is
    // written back, so the box shows what is written.
    if (format != ExportFormat::Sqlite) {
        request.fileName = withExportExtension(request.fileName, format);
        field->setText(qt(request.fileName));
    }
    request.table = currentTable ? currentTable() : nullptr;
    request.folder = exportFolder();
    request.updateTable = updateTable ? updateTable() : std::string();
    request.columnWidths = columnWidths ? columnWidths() : std::vector<int>();
    request.now = nowLocal();
    // No value means nothing was written. The panel stays open and the method returns an empty
    // path.
    const std::optional<std::string> written = runExport(request, m_reporter);
    if (!written)
        return {};
    // A SQLite export closes the panel, while a file export stays open and shows the written file
    // if showFile is set.
    if (format == ExportFormat::Sqlite)
        hide();
    else if (showFile)
        showFile(*written);
    return *written;
}

void ExportPanel::openExportFolder() {
    try {
        // The folder is created before it is opened. If that throws, the error is shown and
        // nothing is opened.
        createExportFolder(exportFolder());
    } catch (const Error& e) {
        m_reporter.showError(e.what());
        return;
    }
    if (openFolder)
        openFolder(exportFolder());
}

} // namespace tessix

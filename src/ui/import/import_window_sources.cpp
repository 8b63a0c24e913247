// The import window's sources: TSV, XML/CDS, Access and backup volume / WXT files, and what a volume offers
// besides ("Split Backup File", "Export").

#include "import/import_window_sources.h"

#include "backup/volume_extract.h"
#include "backup/volume_lines.h"
#include "backup/volume_listing.h"
#include "backup/volume_split.h"
#include "client/agent_table.h"
#include "demo/demo_import_sample.h"
#include "import/access_file.h"
#include "import/column_mapping.h"
#include "import/source_file_names.h"
#include "import/tsv_source.h"
#include "project/project_controller.h"
#include "project/schema_cache.h"
#include "project/settings_folder.h"
#include "protocol/agent_request.h"
#include "ui/import/import_window.h"
#include "ui/results/result_table_model.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/shell_services.h"
#include "ui/shell/widget_property_host.h"
#include "ui/shell/workspace_services.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/file_names.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "workspace/shell/command_line.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <filesystem>

namespace tessix {

namespace {

// The widest a source column starts.
constexpr int kMaxSourceColumnWidth = 300;

// The trimmed text of an edit field.
std::string text(const QLineEdit* edit) {
    return trim(edit->text().toStdString());
}

} // namespace

// Runs work synchronously between showing and hiding the please-wait panel. Any std::exception
// hides the panel, is shown as an error and gives false; otherwise the result is true.
bool ImportWindow::withPleaseWait(const QString& message, const std::function<void()>& work) {
    m_pleaseWait->setState(1, message);
    bool done = false;
    try {
        work();
        done = true;
    } catch (const std::exception& error) {
        m_pleaseWait->setState(0, {});
        m_services.reporter().showError(error.what());
        return false;
    }
    m_pleaseWait->setState(0, {});
    return done;
}

// A connection string for which usesCompactPage holds gives SQLite statements; any other gives SQL
// Server ones.
SqlDialect ImportWindow::dialect() const {
    return usesCompactPage(m_services.mainClient().settings().mssqlConnectionString) ? SqlDialect::Sqlite
                                                                                     : SqlDialect::SqlServer;
}

// The command line's date and dateoffset switches count as absent when empty, and the current
// local time is passed along with them. An Error thrown here is handled by typedTsvFile.
std::string ImportWindow::tsvFileName() const {
    const CommandLine& line = m_services.commandLine();
    const auto switchValue = [&line](std::string_view name) -> std::optional<std::string> {
        std::string value = line.switchValue(name);
        return value.empty() ? std::nullopt : std::optional(std::move(value));
    };
    return tsvSourceFileName(text(m_tsvFile),
                             importFileDate(switchValue("date"), switchValue("dateoffset"), nowLocal()));
}

// An error in the file name becomes a notice and nullopt, so callers just return.
std::optional<std::string> ImportWindow::typedTsvFile() {
    try {
        return tsvFileName();
    } catch (const Error& error) {
        m_services.reporter().showNotice(error.what());
        return std::nullopt;
    }
}

// When the file name yields a table name, setDestinationTable reads that schema and then shows the
// mapping. Otherwise the mapping is shown against the current destination. A failed load does
// neither.
void ImportWindow::loadTsv(bool schemaOnly) {
    const std::optional<std::string> fileName = typedTsvFile();
    if (!fileName)
        return;
    const TsvSourceOptions options = tsvSourceOptionsOf(*m_controls, m_loadEntireFile->isChecked());
    if (!loadSource([&] { loadTsvSource(m_source, *fileName, options, schemaOnly); }))
        return;
    if (const std::optional<std::string> table = tableNameOfTsvFileName(*fileName)) {
        setDestinationTable(*table);
        return;
    }
    showMapping();
}

// The sample is made or found under the please-wait panel. The TSV tab and field are then set as
// if typed, and the destination is set to the sample table after the load.
void ImportWindow::loadDemoSample() {
    std::string file;
    if (!withPleaseWait(tr("Loading data from file"), [&file] { file = ensureDemoImportSample(); }))
        return;
    m_sourceTabs->setCurrentIndex(TsvTab);
    m_tsvFile->setText(QString::fromStdString(file));
    m_commandLineMarker->hide();
    loadTsv(false);
    setDestinationTable(std::string(kDemoImportSampleTable));
}

void ImportWindow::editTsvFile() {
    if (const std::optional<std::string> fileName = typedTsvFile())
        shellOpen(*fileName, {}, {}, m_services.reporter());
}

// Writes a one-line file into the settings folder with the source schema text, turning commas into
// tabs ("id,name" becomes "id\tname"), then opens it. A write error stops before the field
// changes.
void ImportWindow::createTsvFile() {
    const std::string fileName = getSettingsFile(timeStampedFileName("import1.tsv"));
    try {
        writeTextFileLines(fileName, {replaceAll(text(m_schemaSource), ",", "\t")});
    } catch (const Error& error) {
        m_services.reporter().showError(error.what());
        return;
    }
    m_tsvFile->setText(QString::fromStdString(fileName));
    m_commandLineMarker->hide();
    shellOpen(fileName, {}, {}, m_services.reporter());
}

void ImportWindow::openXml() {
    const std::string fileName = text(m_xmlFile);
    if (loadSource([&] { loadXmlSource(m_source, fileName); }))
        showMapping();
}

// The first table name fills the table field only when the field is empty, so a typed name is
// kept.
void ImportWindow::listAccessTables() {
    std::vector<std::string> names;
    if (!withPleaseWait(tr("Reading the list of tables"),
                        [&] { names = AccessFile(text(m_accessFile)).tableNames(); }))
        return;
    m_accessTables->clear();
    for (const std::string& name : names)
        m_accessTables->addItem(QString::fromStdString(name));
    if (!names.empty() && text(m_accessTable).empty())
        m_accessTable->setText(QString::fromStdString(names.front()));
}

// The destination name is derived by accessTableTarget, and only after a successful load.
void ImportWindow::openAccessTable() {
    const std::string table = text(m_accessTable);
    if (loadSource([&] { m_source.loadTable(AccessFile(text(m_accessFile)).readTable(table)); }))
        setDestinationTable(accessTableTarget(table).destination);
}

void ImportWindow::listVolumeTables() {
    std::vector<std::string> tables;
    if (!withPleaseWait(tr("Reading the list of tables"),
                        [&] { tables = tessix::listVolumeTables(text(m_volumeFile)); }))
        return;
    m_volumeTables->clear();
    for (const std::string& table : tables)
        m_volumeTables->addItem(QString::fromStdString(table));
}

// readVolumeSection is passed as the reader that loadVolumeSource uses to read the volume.
void ImportWindow::openVolumeTable() {
    const std::string fileName = text(m_volumeFile);
    const std::string table = text(m_volumeTable);
    const bool loaded = loadSource([&] { loadVolumeSource(m_source, fileName, table, readVolumeSection); });
    if (loaded)
        setDestinationTable(volumeTableTarget(table).destination);
}

void ImportWindow::showProjectBackupFolder() {
    // No known backup folder leaves the field unchanged.
    if (m_backupFolder.empty())
        return;
    m_volumeFile->setText(QString::fromStdString(m_backupFolder));
}

// Switches to the volume tab, fills the path and lists its tables at once.
void ImportWindow::showVolume(const QString& path) {
    m_sourceTabs->setCurrentIndex(VolumeTab);
    m_volumeFile->setText(path);
    listVolumeTables();
}

void ImportWindow::splitBackupFile() {
    // The output folder sits beside the volume and is named after its stem, so "backups/day.bak"
    // gives "backups/day_tables".
    const std::filesystem::path volume = text(m_volumeFile);
    const std::filesystem::path folder = volume.parent_path() / (volume.stem().string() + "_tables");
    std::vector<std::string> files;
    // create_directories accepts an existing folder. Its filesystem errors and split errors are
    // shown by withPleaseWait. Progress is reported for each table.
    const bool split = withPleaseWait(tr("Splitting the backup file"), [&] {
        std::filesystem::create_directories(folder);
        files = splitVolume(volume.string(), folder.string(),
                            [this](size_t n, size_t count, const std::string& table) {
                                setProgress(QString::fromStdString(splitProgressText(n, count, table)));
                            });
    });
    if (!split)
        return;
    setProgress(tr("%1 tables written to %2").arg(files.size()).arg(QString::fromStdString(folder.string())));
    showInExplorer(folder.string());
}

// Exports every volume listed in m_volumesToExport, or the typed volume when that list is empty,
// into one database beside the first volume named stem + "_export.db". The error log also goes in
// that folder.
void ImportWindow::exportVolume() {
    const std::vector<std::string> volumes =
        m_volumesToExport.empty() ? std::vector<std::string>{text(m_volumeFile)} : m_volumesToExport;
    const std::filesystem::path first = volumes.front();
    const std::string database = (first.parent_path() / (first.stem().string() + "_export.db")).string();
    VolumeExtractOptions options;
    // Primary keys for the exported tables are looked up in the project's schema cache.
    options.keyOf = [this](const std::string& table) {
        return m_services.projectController().schemaCache().getTablePrimaryKey(table);
    };
    options.errorLogPath = (first.parent_path() / "importerrors.log").string();
    std::int64_t rows = 0;
    // rowsAdded is summed over the volumes. An error stops the remaining volumes and no total is
    // shown.
    const bool exported = withPleaseWait(tr("Exporting the backup file"), [&] {
        for (const std::string& volume : volumes)
            rows += extractVolumeToSqlite(volume, database, options, m_services.reporter()).rowsAdded;
    });
    if (!exported)
        return;
    setProgress(tr("%1 rows exported to %2").arg(rows).arg(QString::fromStdString(database)));
    showInExplorer(database);
}

void ImportWindow::setDestinationTable(const std::string& table) {
    m_destinationName->setText(QString::fromStdString(table));
    // showMapping runs only if getSchema reaches its end. A running request or an inactive project
    // skips it.
    getSchema(false, [this] { showMapping(); });
}

bool ImportWindow::loadSource(const std::function<void()>& load) {
    // The grid lets go of the table while it is replaced, so that it never reads a half-loaded one.
    m_sourceModel->setSource(nullptr);
    m_sourceOpen = false;
    // A failed load resets the data set and leaves m_sourceOpen false, so sourceColumns stays
    // empty.
    if (!withPleaseWait(tr("Loading data from file"), load)) {
        m_source.resetDataSet();
        return false;
    }
    sourceOpened();
    return true;
}

// Columns are first fitted to their contents and capped at kMaxSourceColumnWidth. When auto
// arrange is checked, arrangeColumns then gives every column the same width.
void ImportWindow::sourceOpened() {
    m_sourceOpen = true;
    m_sourceModel->setSource(&m_source);
    m_sourceGrid->resizeColumnsToContents();
    QHeaderView* header = m_sourceGrid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        if (header->sectionSize(column) > kMaxSourceColumnWidth)
            header->resizeSection(column, kMaxSourceColumnWidth);
    if (m_autoArrange->isChecked())
        arrangeColumns();
}

void ImportWindow::arrangeColumns() {
    QHeaderView* header = m_sourceGrid->horizontalHeader();
    if (header->count() == 0)
        return;
    // Every column gets the window width less 40, divided evenly and at least 1: a 1000-wide
    // window with 4 columns gives 240 each.
    const int width = std::max(1, (this->width() - 40) / header->count());
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column, width);
}

} // namespace tessix

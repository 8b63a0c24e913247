/*
 * Handlers of the backup files page that act on the selected volumes. They preview a volume and
 * revert the next incremental backup to its state. They open a volume or pass one or a range to
 * the import window. They also gather a table across volumes and extract incremental volumes into
 * a SQLite file. The handlers share the Parts state: `local`, whose entries line up with the rows
 * of localList, and the context services that report each caught Error. Long work runs on the GUI
 * thread inside a BusyWhile.
 */
#include "backup/backup_state_file.h"
#include "backup/volume_actions.h"
#include "backup/volume_extract.h"
#include "backup/volume_gather.h"
#include "project/file_times.h"
#include "project/program_settings.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/project_operations.h"
#include "project/schema_cache.h"
#include "project/settings_folder.h"
#include "ui/backup/backup_files_parts.h"
#include "ui/backup/volume_list_view.h"
#include "ui/shell/import_window_access.h"
#include "ui/shell/page_registry.h"
#include "ui/shell/workspace_services.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/export/table_export.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>

namespace tessix {

namespace {

// What an extraction writes into the export folder on this platform: a SQLite file where the desktop's first
// platform wrote an Access file.
constexpr const char* kExtractTarget = "exports.db";
// Resolved through getSettingsFile and handed to extraction as its error log.
constexpr const char* kErrorLog = "importerrors.log";

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The wait cursor and the main please-wait panel while a volume action works on the GUI thread.
class BusyWhile {
public:
    // The constructor sets the wait state and the destructor clears it, so an exception leaving
    // the work still restores the cursor and panel. Copies are deleted because each copy would
    // clear the state again.
    BusyWhile(WorkspaceServices& services, const QString& message) : m_services(services) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_services.setMainPleaseWait(1, message);
    }
    ~BusyWhile() {
        m_services.setMainPleaseWait(0, {});
        QApplication::restoreOverrideCursor();
    }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    WorkspaceServices& m_services;
};

} // namespace

// Empty when no row is current or the row has no entry in `local`. Callers treat an empty path as
// nothing selected.
std::string BackupFilesPage::Parts::selectedVolume() const {
    const int row = localList->currentRow();
    return row < 0 || size_t(row) >= local.size() ? std::string() : local[size_t(row)].path;
}

void BackupFilesPage::Parts::examineSelected() {
    const std::string path = selectedVolume();
    if (path.empty())
        return;
    // Leaves the next-session page showing if it is open; from any other page it switches to the
    // selected-volume preview.
    if (memos->currentWidget() != selectedPage && memos->currentWidget() != nextSessionPage)
        memos->setCurrentWidget(selectedPage);
    // If either call throws, the error is shown and the examine text keeps the previous volume's
    // content. The preview may already show the new volume.
    try {
        preview->setPlainText(qt(volumePreview(path)));
        nextSession->setPlainText(qt(volumeNextSession(path)));
    } catch (const Error& failure) {
        context.services.reporter().showError(failure.what());
        return;
    }
    examine->setPlainText(qt(volumeExamineText(path)));
}

void BackupFilesPage::Parts::takeOverNextSession() {
    const ProjectDetails* details = project();
    if (!details || !context.services.questions().confirm(
                        "Are you sure you want to revert to the state of this backup volume?"))
        return;
    // Saves the next-session text as it stands in the editor, including any edits made there.
    const std::string text = nextSession->toPlainText().toStdString();
    try {
        saveBackupState(details->lastBackupStateFile, text);
    } catch (const Error& failure) {
        context.services.reporter().showError(failure.what());
        return;
    }
    // Stores the state file's new modification time in the controller's current details.
    context.services.projectController().currentDetails.projectBackupStateDt =
        fileModificationTime(details->lastBackupStateFile);
    page.showNextIncrementalState(qt(text));
    context.services.reporter().showInfo("Next \"incremental backup\" will resume from this volume");
    emit page.nextIncrementalStateTakenOver(qt(text));
}

void BackupFilesPage::Parts::openSelected(const std::function<void(const QString&)>& opener) {
    const std::string path = selectedVolume();
    if (path.empty())
        return;
    try {
        requireExistingFile(path);
        opener(qt(path));
    } catch (const Error& failure) {
        context.services.reporter().showError(failure.what());
    }
}

ImportWindowAccess* BackupFilesPage::Parts::importWindow() const {
    // Reports the absence itself, so callers simply stop on null.
    ImportWindowAccess* found = context.pages.find<ImportWindowAccess>();
    if (!found)
        context.services.reporter().showError("The import window is not available");
    return found;
}

void BackupFilesPage::Parts::showInImportWindow(const std::string& path) {
    if (ImportWindowAccess* found = importWindow())
        found->showBackupVolume(qt(path));
}

void BackupFilesPage::Parts::importSelected() {
    if (const std::string path = selectedVolume(); !path.empty())
        showInImportWindow(path);
}

void BackupFilesPage::Parts::gatherTable() {
    const int first = localList->currentRow();
    if (first < 0)
        return;
    const std::string table = trim(gatherTableName->text().toStdString());
    std::optional<GatheredTable> gathered;
    try {
        // Scoped inside the try, so the busy state is cleared before the catch shows the error.
        BusyWhile busy(context.services, qt("Gathering " + table));
        gathered = tessix::gatherTable(table, volumesFrom(local, size_t(first)), getSettingsFolder(),
                                       context.services.reporter());
    } catch (const Error& failure) {
        context.services.reporter().showError(failure.what());
        return;
    }
    // An empty result ends here, with nothing logged or imported.
    if (!gathered)
        return;
    context.services.logMessage(qt(gathered->newRowsFile));
    context.services.logMessage(qt(gathered->updatesFile));
    showInImportWindow(gathered->fileToImport());
}

void BackupFilesPage::Parts::extractToImportWindow() {
    const int row = localList->currentRow();
    if (row < 0)
        return;
    // With the check box set, only the current volume goes; otherwise volumesFrom picks the list
    // starting at the current row.
    const std::vector<std::string> volumes = extractSelectedOnly->isChecked()
                                                 ? std::vector<std::string>{local[size_t(row)].path}
                                                 : volumesFrom(local, size_t(row));
    ImportWindowAccess* found = importWindow();
    if (!found)
        return;
    QStringList paths;
    for (const std::string& volume : volumes)
        paths << qt(volume);
    found->showVolumesToExport(paths);
}

void BackupFilesPage::Parts::extractIncrementalVolumes() {
    const std::vector<size_t> selected = localList->selectedRows();
    if (selected.empty())
        return;
    // Every selected volume goes into the same exports.db in the export folder taken from the
    // settings.
    const std::string target = (std::filesystem::path(exportFolderOf(
                                    getSettingsFolder(), context.settings.text(kExportFolderControl))) /
                                kExtractTarget)
                                   .string();
    VolumeExtractOptions options;
    const SchemaCache& cache = context.services.projectController().schemaCache();
    // Extraction looks up each table's primary key through the project's schema cache.
    options.keyOf = [&cache](const std::string& table) { return cache.getTablePrimaryKey(table); };
    options.errorLogPath = getSettingsFile(kErrorLog);
    // Volumes are extracted one at a time. The first failure is shown and ends the run, which
    // skips the remaining volumes and the reveal.
    for (const std::string& volume : incrementalVolumesToExtract(local, selected)) {
        try {
            BusyWhile busy(context.services, qt(std::filesystem::path(volume).filename().string()));
            extractVolumeToSqlite(volume, target, options, context.services.reporter());
        } catch (const Error& failure) {
            context.services.reporter().showError(failure.what());
            return;
        }
    }
    // Revealed only if an extraction has produced the file.
    if (std::filesystem::exists(target))
        openers.reveal(qt(target));
}

} // namespace tessix

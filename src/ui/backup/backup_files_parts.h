#pragma once

#include "backup/download_progress.h"
#include "backup/local_volumes.h"
#include "backup/remote_volumes.h"
#include "ui/backup/backup_files_page.h"
#include "ui/backup/download_progress_panel.h"
#include "ui/shell/workspace_page.h"

#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tessix {

class AgentTable;
class ImportWindowAccess;
class NamedLock;
class VolumeListView;
struct ProjectDetails;
struct RequestOutcome;

// The chunk progress of a download, written by the exchange's thread and read on the GUI thread; a new
// value is posted only when the last one was taken, so a fast transfer does not flood the event queue.
struct ChunkProgressMailbox {
    std::atomic<std::int64_t> received{0};
    std::atomic<std::int64_t> size{0};
    std::atomic<bool> posted{false};
};

// The controls and state of the "Backup Files" page; its members are spread over backup_files_*.cpp by job.
struct BackupFilesPage::Parts {
    Parts(BackupFilesPage& page, const PageContext& context);

    // --- the open project ---
    // The open project's details; null without one.
    const ProjectDetails* project() const;
    // The backup folder on the agent: the Backup page's "Server backups path (relative)" box when the window
    // has one, else the project's stored setting.
    std::string serverBackupPath() const;

    // --- lists (backup_files_refresh.cpp) ---
    // Fills the local list; false after showing "File not found: " + path.
    bool fillLocalList();
    // Starts a refresh; `then` is told whether it went through once it ended. A refresh under way takes
    // the continuation instead of starting another.
    void startRefresh(std::function<void(bool done)> then = {});
    void refreshFinished(AgentTable& request, const RequestOutcome& outcome);
    void endRefresh(bool done);
    void showPending();
    void clearLists();

    // --- download (backup_files_download.cpp) ---
    void startDownload();
    void downloadPass(bool refreshed);
    void downloadFile(const RemoteVolume& volume);
    void fileFinished(AgentTable& request, const RequestOutcome& outcome);
    void takeChunkProgress();
    void finishDownload(const QString& status);
    void addLogLine(const std::string& line);

    // --- actions on a local volume (backup_files_actions.cpp) ---
    // The path of the first selected local volume; empty for none.
    std::string selectedVolume() const;
    void examineSelected();
    void takeOverNextSession();
    // Hands the selected volume to "Locate" or "Open in editor"; "File does not exist: " + path for a
    // missing one.
    void openSelected(const std::function<void(const QString&)>& opener);
    void importSelected();
    void gatherTable();
    void extractToImportWindow();
    void extractIncrementalVolumes();
    // The window's import page; null after saying that there is none.
    ImportWindowAccess* importWindow() const;
    // Hands a volume or WXT file to the import window.
    void showInImportWindow(const std::string& path);

    BackupFilesPage& page;
    PageContext context;
    BackupFilesPage::DesktopOpeners openers;

    std::vector<LocalVolume> local;
    std::vector<RemoteVolume> remote;
    std::vector<RemoteVolume> pending;
    VolumeListView* localList = nullptr;
    VolumeListView* remoteList = nullptr;
    VolumeListView* pendingList = nullptr;
    QPushButton* refreshButton = nullptr;
    QPushButton* downloadButton = nullptr;
    QListWidget* log = nullptr;
    QTabWidget* memos = nullptr;
    QWidget* selectedPage = nullptr;
    QWidget* nextSessionPage = nullptr;
    QPlainTextEdit* preview = nullptr;
    QPlainTextEdit* examine = nullptr;
    QPlainTextEdit* nextIncremental = nullptr;
    QPlainTextEdit* nextSession = nullptr;
    QLineEdit* gatherTableName = nullptr;
    QRadioButton* extractSelectedOnly = nullptr;

    std::shared_ptr<AgentTable> listing;
    std::vector<std::function<void(bool)>> afterRefresh;

    QPointer<DownloadProgressPanel> panel; // belongs to the window, which may delete it first
    DownloadCounters counters;
    bool downloading = false;
    bool cancelWanted = false;
    std::string failure; // why the download stopped early
    std::shared_ptr<AgentTable> download;
    // Held while a volume comes down, so that a second copy of the program does not append to the same
    // ".PART" file.
    std::unique_ptr<NamedLock> fileLock;
    std::shared_ptr<ChunkProgressMailbox> mailbox;
};

} // namespace tessix

#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace tessix {

struct OpenedProject;
struct PageContext;

// The "Backup Files" page of the Backup tab: the local, remote and pending volumes, their download with the
// main window's progress panel, and the actions on a local volume (examine, take over its next session,
// gather, extract, locate, open, hand it to the import window).
class BackupFilesPage : public QWidget {
    Q_OBJECT
public:
    explicit BackupFilesPage(const PageContext& context, QWidget* parent = nullptr);
    ~BackupFilesPage() override;

    // "Refresh": the local list, then the agent's listing and the pending list (on a request worker).
    void refresh();
    // "Download Backups": refreshes and downloads every pending volume, the progress panel following it;
    // joins a refresh under way; nothing while a download runs. The panel's "Cancel" stops it between two
    // volumes; downloadFinished tells its end.
    void downloadPending();
    // A refresh or download is under way (or a cancelled download's exchange has not returned yet).
    bool busy() const;
    // Stops a download after its current chunk, the ".PART" file kept (for closing the program).
    void cancelDownload();
    // The project's next incremental state changed elsewhere (a run, a take-over): the "Next incremental
    // backup:" memo shows it.
    void showNextIncrementalState(const QString& text);
    // The page was shown: the lists are refreshed 140 ms later when the local list is empty.
    void activated();
    void projectOpened(const OpenedProject& project);
    void projectClosed();

    // How a file is shown in the file manager ("Locate") and opened in the system's editor ("Open in
    // editor"); the desktop's own by default.
    struct DesktopOpeners {
        std::function<void(const QString& path)> reveal;
        std::function<void(const QString& path)> open;
    };
    void setDesktopOpeners(DesktopOpeners openers);

signals:
    // "Take over this "next session" info" saved a volume's next-session text as the next incremental state.
    void nextIncrementalStateTakenOver(const QString& text);
    // A download of the pending volumes ended: `completed` unless it was cancelled or failed.
    void downloadFinished(bool completed);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace tessix

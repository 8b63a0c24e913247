/*
 * Downloads the remote backup volumes one at a time. startDownload resets the counters and asks
 * for a refresh. Each refreshed pass, downloadPass, starts the front volume of `pending` through
 * downloadFile, and that request runs on worker threads. fileFinished then asks for another
 * refresh, and the cycle ends in finishDownload once pending is empty, on failure or on cancel.
 * Worker events reach the Parts state only through postToPage.
 */
#include "backup/remote_volumes.h"
#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/named_lock.h"
#include "project/program_settings.h"
#include "project/project_details.h"
#include "project/property_host.h"
#include "ui/backup/backup_files_parts.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/workspace_services.h"
#include "util/error.h"
#include "util/reporter.h"
#include "workspace/shell/task_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace tessix {

namespace {

constexpr const char* kTaskGroup = "bf";
const QString kCompleted = "Completed";
const QString kCanceled = "Canceled";
const QString kFailed = "Failed";

// Runs `work` on the page's parts later on the GUI thread, while the page lives; callable from any thread.
// The parts go with the page, on the GUI thread, so the page's pointer tells whether they are still there.
template <class Parts, class Work> void postToPage(QPointer<BackupFilesPage> page, Parts* parts, Work work) {
    // A queued call on qApp runs from the GUI event loop. The QPointer is tested there, on the
    // thread that destroys the page, so work for a page that has since gone is dropped.
    QMetaObject::invokeMethod(
        qApp,
        [page, parts, work = std::move(work)] {
            if (page)
                work(*parts);
        },
        Qt::QueuedConnection);
}

} // namespace

void BackupFilesPage::Parts::startDownload() {
    // A cancelled download whose exchange has not returned yet may still write its ".PART" file.
    if (downloading || (download && download->requestState().running) || !project())
        return;
    // Set before anything asynchronous starts, so a second click or a late callback sees a
    // download in progress.
    downloading = true;
    cancelWanted = false;
    downloadButton->setEnabled(false);
    counters = DownloadCounters();
    // The panel's check box starts from the setting; a toggle on the panel goes back to it.
    panel->autoClose()->setChecked(context.settings.checked(kAutoCloseDownloadControl));
    panel->start(counters);
    startRefresh([this](bool refreshed) { downloadPass(refreshed); });
}

void BackupFilesPage::Parts::downloadPass(bool refreshed) {
    if (!downloading)
        return;
    if (!refreshed) {
        finishDownload(cancelWanted ? kCanceled : kFailed);
        return;
    }
    // A negative total means the totals are not yet counted. Only the first refreshed pass sums
    // the sizes and count of pending, and later passes keep those totals.
    if (counters.totalSize < 0) {
        counters.totalSize = 0;
        for (const RemoteVolume& volume : pending)
            counters.totalSize += volume.size;
        counters.fileCount = std::int64_t(pending.size());
        panel->showCounters(counters);
    }
    if (pending.empty() || cancelWanted) {
        finishDownload(cancelWanted ? kCanceled : kCompleted);
        return;
    }
    // The volume is not removed from pending here. The pass after the next refresh takes whatever
    // is at the front then.
    const RemoteVolume volume = pending.front();
    counters.startFile(counters.fileNumber + 1, volume.size);
    panel->showFile(QString::fromStdString(volume.name), counters);
    downloadFile(volume);
}

void BackupFilesPage::Parts::downloadFile(const RemoteVolume& volume) {
    const ProjectDetails& details = *project();
    std::string localName;
    try {
        localName = backupFile(details, localVolumeName(details.tunnelHostName, volume.name));
    } catch (const Error& failure) {
        context.services.reporter().showError(failure.what());
        finishDownload(kFailed);
        return;
    }
    // Releases the previous file's lock before trying the one for this file's name. Another
    // program copy holding that name makes tryAcquire fail.
    fileLock.reset();
    fileLock = NamedLock::tryAcquire(lockNameOf("backup download " + localName));
    if (!fileLock) {
        context.services.reporter().showError("Another copy of the program is downloading " + localName);
        finishDownload(kFailed);
        return;
    }
    download = context.services.newRequestClient();
    BackupRequest& request = download->requestState().backup;
    request.backupRelativePath = serverBackupPath();
    request.remoteFileName = volume.name;
    request.localFileName = localName;

    // The events come on the worker's threads; the page takes them on its own.
    const QPointer<BackupFilesPage> guard(&page);
    // A fresh mailbox for each file. The chunk handler keeps its own shared copy, so its writes
    // stay valid whatever Parts holds later.
    mailbox = std::make_shared<ChunkProgressMailbox>();
    request.downloadEvents.log = [guard, parts = this](const std::string& line) {
        postToPage(guard, parts, [line](Parts& parts) { parts.addLogLine(line); });
    };
    request.downloadEvents.progress = [guard, parts = this](std::int64_t stored, std::int64_t) {
        postToPage(guard, parts, [stored](Parts& parts) {
            if (!parts.downloading)
                return;
            parts.counters.currentFileBytes = stored;
            parts.counters.chunkBytesRead = 0;
            parts.counters.chunkContentSize = 0;
            parts.panel->showCounters(parts.counters);
        });
    };
    request.downloadEvents.chunkProgress = [guard, parts = this, mailbox = mailbox](std::int64_t received,
                                                                                    std::int64_t size) {
        mailbox->received = received;
        mailbox->size = size;
        // Coalesces chunk events: only the first event since the last take posts to the GUI
        // thread. Later events only overwrite the values, and takeChunkProgress reads the latest
        // ones.
        if (!mailbox->posted.exchange(true))
            postToPage(guard, parts, [](Parts& parts) { parts.takeChunkProgress(); });
    };

    context.services.tasks().addTask("Downloading " + volume.name, kTaskGroup, download);
    context.services.requestWorkers().start(
        download, RequestOperation::DownloadBackupFile,
        boundTo(&page, [this](AgentTable& finished,
                              const RequestOutcome& outcome) { fileFinished(finished, outcome); }),
        [this](AgentTable&) {
            // Cancel ends the run at once as canceled. A later finish of the request then finds
            // downloading false.
            cancelWanted = true;
            finishDownload(kCanceled);
        });
}

void BackupFilesPage::Parts::takeChunkProgress() {
    if (!mailbox)
        return;
    // Cleared before the downloading check, so later chunk events can post again even after the
    // run has ended.
    mailbox->posted = false;
    if (!downloading)
        return;
    counters.chunkBytesRead = mailbox->received;
    counters.chunkContentSize = mailbox->size;
    panel->showCounters(counters);
}

void BackupFilesPage::Parts::fileFinished(AgentTable& request, const RequestOutcome& outcome) {
    context.services.tasks().clearTaskAndFreeAgentTable(request);
    fileLock.reset();
    if (outcome.kind == RequestOutcome::Kind::Failed)
        context.services.reporter().showError(outcome.message);
    // Every unsuccessful outcome ends the run, with a message only for Failed. If cancel already
    // ended the run, finishDownload returns at once.
    if (!outcome.succeeded()) {
        finishDownload(kFailed);
        return;
    }
    counters.currentFileBytes = request.currentFileDownloadedBytes;
    // Compares the bytes the request reports with the size this file started with. A mismatch is
    // shown, but the run goes on.
    if (counters.currentFileBytes != counters.currentFileSize)
        context.services.reporter().showError("file_size <> clientdatasetk1.currentFileDownloadedBytes");
    // A cancelled file is not counted as finished. The refresh still runs, and the next pass ends
    // the run as canceled.
    if (!cancelWanted)
        counters.finishFile();
    panel->showFile({}, counters);
    startRefresh([this](bool refreshed) { downloadPass(refreshed); });
}

void BackupFilesPage::Parts::finishDownload(const QString& status) {
    // Runs once per download; later calls from the cancel, failure or finish paths return here.
    if (!downloading)
        return;
    downloading = false;
    if (download)
        context.services.tasks().clearTask(*download);
    downloadButton->setEnabled(true);
    // Only a run that did not complete refills the local list here.
    if (status != kCompleted)
        fillLocalList();
    panel->finish(status);
    emit page.downloadFinished(status == kCompleted);
}

void BackupFilesPage::Parts::addLogLine(const std::string& line) {
    log->insertItem(0, QString::fromStdString(line));
}

} // namespace tessix

/*
 * Refreshes the volume lists. The local volumes are read at once from the project's backup folder.
 * A GetDatabaseBackupFiles request on a request worker then fills the remote list, and the pending
 * volumes are derived from the remote ones, the local names and the tunnel host. `listing` is set
 * while that request is out, which stops a second refresh from starting. Every continuation queued
 * in afterRefresh is told the result when endRefresh runs.
 */
#include "backup/remote_volumes.h"
#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/project_details.h"
#include "ui/backup/backup_files_parts.h"
#include "ui/backup/volume_list_view.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/workspace_services.h"
#include "util/error.h"
#include "util/reporter.h"
#include "workspace/shell/task_list.h"

#include <QPushButton>

namespace tessix {

namespace {

constexpr const char* kListingTask = "Loading backup files";
constexpr const char* kTaskGroup = "bf";

// Works for both local and remote volumes; it needs only their `name` and `size`.
template <class Volume> std::vector<VolumeListView::Row> rowsOf(const std::vector<Volume>& volumes) {
    std::vector<VolumeListView::Row> rows;
    rows.reserve(volumes.size());
    for (const Volume& volume : volumes)
        rows.push_back({volume.name, volume.size});
    return rows;
}

} // namespace

// With no project, the list is shown empty and true is returned. A listing Error clears the list,
// is reported, and returns false.
bool BackupFilesPage::Parts::fillLocalList() {
    const ProjectDetails* details = project();
    local.clear();
    try {
        if (details)
            local = listLocalVolumes(backupFolder(*details), details->tunnelHostName, details->databaseId);
    } catch (const Error& failure) {
        localList->setRows({});
        context.services.reporter().showError(failure.what());
        return false;
    }
    localList->setRows(rowsOf(local));
    return true;
}

void BackupFilesPage::Parts::startRefresh(std::function<void(bool)> then) {
    // The continuation is queued before the `listing` check, so a refresh already under way calls
    // it when it ends.
    if (then)
        afterRefresh.push_back(std::move(then));
    if (listing)
        return;
    // Failing here still goes through endRefresh, so queued continuations hear `false`.
    if (!project() || !fillLocalList()) {
        endRefresh(false);
        return;
    }
    remote.clear();
    pending.clear();
    remoteList->setRows({});
    pendingList->setRows({});
    refreshButton->setEnabled(false);

    listing = context.services.newRequestClient();
    listing->requestState().backup.backupRelativePath = serverBackupPath();
    context.services.tasks().addTask(kListingTask, kTaskGroup, listing);
    // The last callback ends the refresh as not done.
    context.services.requestWorkers().start(
        listing, RequestOperation::GetDatabaseBackupFiles,
        boundTo(&page, [this](AgentTable& request,
                              const RequestOutcome& outcome) { refreshFinished(request, outcome); }),
        [this](AgentTable&) { endRefresh(false); });
}

void BackupFilesPage::Parts::refreshFinished(AgentTable& request, const RequestOutcome& outcome) {
    if (outcome.kind == RequestOutcome::Kind::Failed)
        context.services.reporter().showError(outcome.message);
    // Only a Failed outcome shows a message; any other unsuccessful outcome ends silently.
    if (!outcome.succeeded()) {
        endRefresh(false);
        return;
    }
    remote = remoteVolumesOfReply(request.replyText());
    remoteList->setRows(rowsOf(remote));
    showPending();
    endRefresh(true);
}

void BackupFilesPage::Parts::showPending() {
    const ProjectDetails* details = project();
    // The tunnel host name comes from the project, so no project gives no pending volumes.
    pending = details ? pendingVolumes(remote, localVolumeNames(local), details->tunnelHostName)
                      : std::vector<RemoteVolume>();
    pendingList->setRows(rowsOf(pending));
}

void BackupFilesPage::Parts::endRefresh(bool done) {
    if (listing) {
        context.services.tasks().clearTaskAndFreeAgentTable(*listing);
        listing.reset();
    }
    refreshButton->setEnabled(true);
    // std::exchange empties afterRefresh before the calls, so a continuation that starts a new
    // refresh queues into a fresh list instead of the one being walked.
    for (const std::function<void(bool)>& then : std::exchange(afterRefresh, {}))
        then(done);
}

void BackupFilesPage::Parts::clearLists() {
    local.clear();
    remote.clear();
    pending.clear();
    localList->setRows({});
    remoteList->setRows({});
    pendingList->setRows({});
}

} // namespace tessix

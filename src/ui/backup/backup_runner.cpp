/*
 * Runs a backup and follows its progress on the status panel. start sends a blocking init request,
 * may ask about a server/client state mismatch, then starts the BackupDatabase request on a worker
 * and begins polling. follow skips the run and polls from stream position 0. Each poll is a
 * GetBackupProgress request from m_position; pollFinished feeds the reply to the follower, then
 * either ends through finish or restarts the single-shot timer, so only one poll is out at a time.
 * cancel asks the agent to stop, and the next poll answer ends the run.
 */
#include "ui/backup/backup_runner.h"

#include "backup/backup_state_edit.h"
#include "backup/session_text.h"
#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/project_controller.h"
#include "project/project_operations.h"
#include "ui/backup/backup_status_panel.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/workspace_services.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/shell/task_list.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace tessix {

namespace {

// Time from one poll's answer to the next poll, since the single-shot timer is restarted only in
// pollFinished.
constexpr int kPollIntervalMs = 200;
constexpr const char* kRunGroup = "bk";

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The title of the entry in the task list.
QString kindText(BackupType type) {
    return type == BackupType::Custom ? QStringLiteral("Custom backup")
                                      : QStringLiteral("Incremental backup");
}

} // namespace

BackupRunner::BackupRunner(WorkspaceServices& services, BackupStatusPanel& panel, QObject* parent)
    : QObject(parent), m_services(services), m_panel(panel), m_pollTimer(new QTimer(this)) {
    m_pollTimer->setSingleShot(true);
    m_pollTimer->setInterval(kPollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &BackupRunner::poll);
    connect(&m_panel, &BackupStatusPanel::buttonPressed, this, &BackupRunner::panelButton);
    // Closing the panel during a run reopens it centred with a notice, so the progress stays
    // visible.
    connect(&m_panel, &CaptionPanel::closed, this, [this] {
        if (!m_running)
            return;
        showPanelCentered(&m_panel);
        m_services.reporter().showInfo("A backup operation is in progress");
    });
    // Cancelling the task group from the task list cancels the run.
    m_services.tasks().setGroupCancelHandler(kRunGroup, [this](AgentTable*) { cancel(); });
}

BackupRunner::~BackupRunner() = default;

void BackupRunner::setTarget(const std::string& backupDir, const std::string& workStationId) {
    m_backupDir = backupDir;
    m_workStationId = workStationId;
}

// Dispatches on the button's current caption. "Cancelling..." is ignored while a cancel is
// pending.
void BackupRunner::panelButton(const QString& caption) {
    if (caption == "Cancel")
        cancel();
    else if (caption == "Close")
        m_panel.hide();
    else if (caption != "Cancelling...")
        m_services.reporter().showInfo("Unknown button state");
}

bool BackupRunner::start(BackupType type, const std::string& sessionText, bool ask) {
    // A second start while a run is going returns false at once.
    if (m_running)
        return false;
    const std::string session = incrementalSessionText(sessionText);
    const bool custom = type == BackupType::Custom;
    m_type = type;
    m_cancelWanted = false;
    m_running = true;
    emit runningChanged(true);
    m_panel.setButtonCaption("Cancel");
    m_panel.setStatus(custom ? "Preparing custom backup..." : "Preparing incremental backup...");
    m_panel.clearLines();
    showPanelCentered(&m_panel);
    m_taskId = m_services.tasks().addTask(kindText(type).toStdString(), kRunGroup, nullptr);

    std::shared_ptr<AgentTable> init = m_services.newRequestClient();
    // An init reply containing "error: " counts as a failure, just as a failed call does.
    if (!init->initBackupProgress(m_backupDir, m_workStationId, type) ||
        contains(init->replyText(), "error: ")) {
        m_panel.hide();
        finish({BackupRunEnd::Kind::Refused, type, {}, "the backup could not be initialized"});
        return false;
    }
    // Only incremental runs compare the server and client state. A mismatch question with `ask`
    // false, or declined, refuses the run with the question as its message.
    if (!custom) {
        if (const std::optional<std::string> question =
                backupStateMismatchQuestion(session, init->replyText())) {
            if (!ask || !m_services.questions().confirm(*question)) {
                m_panel.hide();
                finish({BackupRunEnd::Kind::Refused, type, {}, *question});
                return false;
            }
        }
    }
    m_panel.setStatus(custom ? "Performing custom backup..." : "Performing incremental backup...");
    m_runEnded = false;
    m_runFailed = false;
    m_runRequest = m_services.newRequestClient();
    m_runRequest->requestState().backup = {m_backupDir, session, m_workStationId, type, {}, {}};
    m_services.requestWorkers().start(
        m_runRequest, RequestOperation::BackupDatabase,
        boundTo(this, [this](AgentTable& request, const RequestOutcome& outcome) {
            runFinished(request, outcome);
        }));
    // Polling starts at the stream position returned by init.
    m_position = init->backupStreamPosition;
    m_follower.emplace(type);
    poll();
    return true;
}

void BackupRunner::follow(BackupType type) {
    if (m_running)
        return;
    m_type = type;
    m_cancelWanted = false;
    m_running = true;
    m_runEnded = false;
    m_runFailed = false;
    emit runningChanged(true);
    m_taskId = m_services.tasks().addTask(kindText(type).toStdString(), kRunGroup, nullptr);
    m_panel.setStatus("Checking backup state...");
    m_panel.setButtonCaption("Cancel");
    m_panel.clearLines();
    showPanelCentered(&m_panel);
    // Position 0 reads the agent's progress stream from its start, since nothing here has read it
    // yet.
    m_position = 0;
    m_follower.emplace(type);
    poll();
}

void BackupRunner::runFinished(AgentTable& request, const RequestOutcome& outcome) {
    // Answers of requests other than the current run request are ignored. The end is only recorded
    // here; pollFinished decides when to finish.
    if (&request != m_runRequest.get())
        return;
    m_runEnded = true;
    m_runFailed = !outcome.succeeded();
    if (outcome.kind == RequestOutcome::Kind::Failed)
        m_services.reporter().showError(outcome.message);
    m_runRequest.reset();
}

void BackupRunner::poll() {
    m_pollRequest = m_services.newRequestClient();
    m_pollRequest->backupStreamPosition = m_position;
    m_pollRequest->requestState().backup = {m_backupDir, {}, m_workStationId, m_type, {}, {}};
    m_services.requestWorkers().start(
        m_pollRequest, RequestOperation::GetBackupProgress,
        boundTo(this, [this](AgentTable& request, const RequestOutcome& outcome) {
            pollFinished(request, outcome);
        }));
}

void BackupRunner::pollFinished(AgentTable& request, const RequestOutcome& outcome) {
    // A stale poll's answer is ignored. Resetting m_pollRequest lets the next poll replace it.
    if (&request != m_pollRequest.get())
        return;
    m_pollRequest.reset();
    // Whether the run's own request had ended before this poll was answered: a run that failed ends the
    // following once its progress holds nothing more.
    const bool runWasOver = m_runEnded;
    // After a cancel request, the first poll answer ends the run as Canceled, whatever it holds.
    if (m_cancelWanted) {
        finish({BackupRunEnd::Kind::Canceled, m_type, {}, {}});
        return;
    }
    if (outcome.kind == RequestOutcome::Kind::Failed)
        m_services.reporter().showError(outcome.message);
    if (outcome.succeeded()) {
        m_position = request.backupStreamPosition;
        // Tells the follower whether this program's own run request is still going, which is true
        // only while it exists and had not ended before this poll returned.
        m_follower->setOwnRunGoing(m_runRequest && !runWasOver);
        m_follower->take(request.replyText());
        for (const BackupProgressFollower::Line& line : m_follower->newLines())
            m_panel.addLineOnTop(qt(line.text));
    }
    const BackupProgressFollower::State state = m_follower->state();
    // "No active backup" ends the following only while the panel shows no lines yet.
    if (state == BackupProgressFollower::State::NoActiveBackup && m_panel.lines().isEmpty()) {
        m_panel.setStatus("There are no active backups");
        m_panel.addLineOnTop("There are no active backups");
        finish({BackupRunEnd::Kind::NoActiveBackup, m_type, {}, {}});
        return;
    }
    if (state == BackupProgressFollower::State::Canceled) {
        m_panel.setStatus(qt(m_follower->statusText()));
        m_panel.setStatus("Canceled");
        m_panel.addLineOnTop("Canceled");
        finish({BackupRunEnd::Kind::Canceled, m_type, {}, {}});
        return;
    }
    if (state == BackupProgressFollower::State::Completed) {
        m_panel.setStatus(qt(m_follower->statusText()));
        m_panel.progressStatus()->setPlainText(qt(m_follower->section("progress details")));
        m_panel.messages()->setPlainText(qt(m_follower->section("debug messages")));
        m_panel.processedValues()->setPlainText(qt(m_follower->nextSessionText()));
        finish({BackupRunEnd::Kind::Completed, m_type, m_follower->nextSessionText(), {}});
        return;
    }
    // A run whose own request failed ends as Failed once the progress shows neither completion nor
    // cancellation.
    if (runWasOver && m_runFailed) {
        finish({BackupRunEnd::Kind::Failed, m_type, {}, "the backup run failed"});
        return;
    }
    m_pollTimer->start();
}

void BackupRunner::cancel() {
    // Does nothing unless a run is followed and no cancel was asked yet. The cancel request is
    // sent on the GUI thread, and the next poll answer ends the run.
    if (!m_running || m_cancelWanted)
        return;
    m_cancelWanted = true;
    m_panel.setButtonCaption("Cancelling...");
    std::shared_ptr<AgentTable> request = m_services.newRequestClient();
    request->cancelBackupProgress(m_backupDir, m_workStationId, m_type);
}

void BackupRunner::finish(BackupRunEnd end) {
    m_pollTimer->stop();
    if (m_taskId)
        m_services.tasks().clearTaskById(m_taskId);
    m_taskId = 0;
    m_panel.setButtonCaption("Close");
    // "Backup canceled" is shown only when the cancel was asked here; a cancel seen only in the
    // agent's progress keeps "Canceled".
    if (end.kind == BackupRunEnd::Kind::Canceled && m_cancelWanted) {
        m_panel.setStatus("Backup canceled");
        m_panel.addLineOnTop("Backup canceled");
    }
    // runningChanged(false) goes out before ended, so handlers of ended see running() false and
    // may start another run.
    m_running = false;
    emit runningChanged(false);
    emit ended(end);
}

} // namespace tessix

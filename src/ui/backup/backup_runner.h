#pragma once

#include "backup/backup_progress.h"
#include "client/backup_type.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace tessix {

class AgentTable;
class BackupStatusPanel;
class WorkspaceServices;
struct RequestOutcome;

// How a followed run ended.
struct BackupRunEnd {
    enum class Kind { Completed, Canceled, NoActiveBackup, Refused, Failed };
    Kind kind = Kind::Refused;
    BackupType type = BackupType::Incremental;
    std::string nextSessionText; // of a completed run
    std::string message;         // why it was refused or failed
};

// A backup run and the following of its progress: the init request, the server/client state comparison, the
// run on a request worker, and a poll of "get_backup_progress" on a request worker every 200 ms shown on the
// status panel, until the run completes or is canceled. Nothing waits on the GUI thread but the init and
// cancel requests.
class BackupRunner : public QObject {
    Q_OBJECT
public:
    BackupRunner(WorkspaceServices& services, BackupStatusPanel& panel, QObject* parent = nullptr);
    ~BackupRunner() override;

    // Where the runs go: the agent's backup folder and this installation's workstation id.
    void setTarget(const std::string& backupDir, const std::string& workStationId);
    // Starts a run of the session text (its "..." and "no_action_taken" removed). `ask` asks the
    // server/client state question; without it a difference refuses the run. False when it did not start
    // (ended() has been sent).
    bool start(BackupType type, const std::string& sessionText, bool ask);
    // Follows the progress of a run of the type that was started elsewhere.
    void follow(BackupType type);
    // Asks the agent to cancel the run being followed ("Cancelling...").
    void cancel();
    // A run is being prepared or followed.
    bool running() const { return m_running; }
    BackupType type() const { return m_type; }

signals:
    void runningChanged(bool running);
    void ended(const tessix::BackupRunEnd& end);

private:
    void beginFollowing();
    void poll();
    void pollFinished(AgentTable& request, const RequestOutcome& outcome);
    void runFinished(AgentTable& request, const RequestOutcome& outcome);
    void finish(BackupRunEnd end);
    void panelButton(const QString& caption);

    WorkspaceServices& m_services;
    BackupStatusPanel& m_panel;
    std::string m_backupDir;
    std::string m_workStationId;
    BackupType m_type = BackupType::Incremental;
    bool m_running = false;
    bool m_cancelWanted = false;
    bool m_runEnded = false;
    bool m_runFailed = false;
    int m_taskId = 0;
    std::int64_t m_position = 0;
    std::optional<BackupProgressFollower> m_follower;
    std::shared_ptr<AgentTable> m_runRequest;
    std::shared_ptr<AgentTable> m_pollRequest;
    QTimer* m_pollTimer;
};

} // namespace tessix

#pragma once

#include "ui/backup/backup_runner.h"
#include "ui/shell/backup_state_access.h"
#include "ui/shell/workspace_page.h"

#include <QObject>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QPushButton;
class QStackedWidget;

namespace tessix {

class AgentTable;
class BackupFilesPage;
class BackupStatusPanel;
class BackupTablesPage;
struct RequestOutcome;

// The "Backup" tab: its tool bar (run type, " Backup Now!", "Cancel Backup", "Check Last Backup", "Scan
// tables", " Tables", " Files", "Download after backup") over the "Backup Tables" and "Backup Files" pages,
// the project's next incremental state ("LastBackupState.ini") and the runs with their status panel.
class BackupWorkspacePage : public QObject, public WorkspacePage, public BackupStateAccess {
    Q_OBJECT
public:
    explicit BackupWorkspacePage(const PageContext& context);
    ~BackupWorkspacePage() override;

    QString id() const override;
    QString caption() const override;
    PageAction action() const override;
    QWidget* widget() const override;
    void activated() override;
    void debugRevealed() override;
    void projectOpened(const OpenedProject& opened) override;
    void projectClosed() override;
    void schemaRefreshed() override;
    void applicationActivated() override;
    std::string closeQuestion() const override;
    std::vector<OwnedTaskGroup> ownedTasks() override;
    // The window closes (after the close question was answered Yes): a run still going is cancelled, and a
    // download stops after its current chunk.
    void saveSession(PropertyHost& host) override;

    void backupFromStatement() override;
    void renameTable(const QString& oldName, const QString& newName) override;
    void renameField(const QString& table, const QString& oldField, const QString& newField) override;

    // " Backup Now!" of the chosen type; an unattended run asks nothing and refuses a state that differs from
    // the agent's. False when the run did not start.
    bool backupNow(bool unattended = false);
    // "Backup This": a custom run of the in-place state, without asking.
    bool backupThis();
    // "Check Last Backup".
    void checkLastBackup();
    // "Scan tables": reloads the schema, then the current values.
    void scanTables();
    // The unattended "incremental_backup": shows the page, runs without questions and reports the end through
    // unattendedEnded (after the files page's download when "Download after backup" is checked).
    void runUnattended();
    // Starts the backup of one table with a condition ("Download table").
    void backupTable(const QString& table, const QString& condition);

    void showTables();
    void showFiles();
    bool tablesShowing() const;
    // The project's next incremental state as stored.
    const std::string& nextIncrementalState() const { return m_nextState; }
    // Makes the text the next incremental state and stores it in "LastBackupState.ini".
    void saveNextIncrementalState(const std::string& text);

    BackupTablesPage& tablesPage() const { return *m_tables; }
    BackupFilesPage& filesPage() const { return *m_files; }
    BackupStatusPanel& statusPanel() const { return *m_status; }
    BackupRunner& runner() const { return *m_runner; }
    QComboBox* typeBox() const { return m_type; }
    QCheckBox* downloadAfterBackup() const { return m_downloadAfter; }

signals:
    // The unattended run ended: 0 when completed, else 1 with why.
    void unattendedEnded(int status, const QString& message);

private:
    QWidget* buildToolBar();
    void runEnded(const BackupRunEnd& end);
    void reportUnknownTables(const std::string& nextSessionText);
    void tableBackupFinished(AgentTable& request, const RequestOutcome& outcome);
    void endTableBackup();
    // Ends an unattended run once the files page is idle.
    void endUnattended(int status, const QString& message);
    // Reads "LastBackupState.ini" as the next incremental state, notes its file time, rebuilds the list.
    void readStateFile();
    void rebuildTables();
    BackupType chosenType() const;

    PageContext m_context;
    QWidget* m_page;
    QComboBox* m_type;
    QPushButton* m_backupNow;
    QCheckBox* m_downloadAfter;
    QStackedWidget* m_stack;
    BackupTablesPage* m_tables;
    BackupFilesPage* m_files;
    BackupStatusPanel* m_status;
    BackupRunner* m_runner;
    std::string m_stateFile;
    std::string m_nextState;
    std::shared_ptr<AgentTable> m_tableBackupRequest;
    bool m_unattended = false;
    bool m_scanAfterRefresh = false;
};

} // namespace tessix

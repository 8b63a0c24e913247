/*
 * Drives the backup tab: a tool bar above a stack that holds the tables page and the files page,
 * plus a status panel that the runner writes into. The page keeps the path of the project's state
 * file and the next incremental state read from it. Every save goes through
 * saveNextIncrementalState, which writes the file and then reads it back through readStateFile, so
 * the text, its file time and the table list stay in step. Runs start through BackupRunner after
 * the tables page has regenerated its session texts, and runEnded stores an incremental run's
 * next-session text, refreshes the files page and may start a download. A single-table backup is
 * tracked in m_tableBackupRequest under its own task group, and an unattended run reports its end
 * through endUnattended once the files page is idle.
 */
#include "ui/backup/backup_workspace_page.h"

#include "backup/backup_state_edit.h"
#include "backup/backup_state_file.h"
#include "backup/backup_table_list.h"
#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/file_times.h"
#include "project/project_controller.h"
#include "project/project_operations.h"
#include "project/project_window.h"
#include "project/property_host.h"
#include "ui/backup/backup_files_page.h"
#include "ui/backup/backup_status_panel.h"
#include "ui/backup/backup_tables_page.h"
#include "ui/compare/named_controls.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/workspace_services.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/icons.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/shell/command_line.h"
#include "workspace/shell/task_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Delay before showTables starts loading the current values. The timer callback checks the loading
// and loaded flags again, because a load may have started or finished during the wait.
constexpr int kCurrentValuesDelayMs = 140;
// Poll interval that endUnattended uses while the files page is still busy.
constexpr int kIdleCheckMs = 100;
// Task group keys: backupTable registers its request under this one, and ownedTasks maps both keys
// back to the handler that ends each request.
constexpr const char* kTableBackupGroup = "t1";
constexpr const char* kMaxValuesGroup = "t2";
// Command-line switch. When it is present, showTables does not start the automatic load of current
// values.
constexpr const char* kUnattendedSwitch = "incremental_backup";

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The initializer list relies on the header's declaration order: m_stack exists before the two
// pages parented to it, and m_status exists before the runner that writes into it. m_type,
// m_backupNow and m_downloadAfter are only set later, by buildToolBar.
BackupWorkspacePage::BackupWorkspacePage(const PageContext& context)
    : m_context(context), m_page(new QWidget), m_stack(new QStackedWidget(m_page)),
      m_tables(new BackupTablesPage(context.services, context.settings, m_stack)),
      m_files(new BackupFilesPage(context, m_stack)), m_status(new BackupStatusPanel(m_page)),
      m_runner(new BackupRunner(context.services, *m_status, this)) {
    m_page->setObjectName("tsBackupX");
    m_stack->setObjectName("pcBackup");
    m_stack->addWidget(m_tables);
    m_stack->addWidget(m_files);
    auto* layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildToolBar must run before the connections below, because the runningChanged handler uses
    // m_backupNow.
    layout->addWidget(buildToolBar());
    layout->addWidget(m_stack, 1);
    // The files page is the first one shown, and activated() shows it again each time the tab is
    // entered.
    m_stack->setCurrentWidget(m_files);

    // " Backup Now!" stays disabled for as long as the runner reports a run.
    connect(m_runner, &BackupRunner::runningChanged, this,
            [this](bool running) { m_backupNow->setEnabled(!running); });
    connect(m_runner, &BackupRunner::ended, this, &BackupWorkspacePage::runEnded);
    // A take-over on the tables page goes through the same save-and-read-back path as the end of
    // an incremental run.
    connect(m_tables, &BackupTablesPage::nextStateTakenOver, this,
            [this](const QString& text) { saveNextIncrementalState(text.toStdString()); });
    connect(m_tables, &BackupTablesPage::tableBackupRequested, this, &BackupWorkspacePage::backupTable);
    connect(m_tables, &BackupTablesPage::backupThisRequested, this, &BackupWorkspacePage::backupThis);
    // Read-only runs of the tables page write into the same status panel as backup runs, replacing
    // its texts.
    connect(m_tables, &BackupTablesPage::runReported, this,
            [this](const QString& progress, const QString& messages) {
                m_status->progressStatus()->setPlainText(progress);
                m_status->messages()->setPlainText(messages);
            });
    // The files page has stored the state already: read it back with its file time.
    connect(m_files, &BackupFilesPage::nextIncrementalStateTakenOver, this, [this] { readStateFile(); });
}

BackupWorkspacePage::~BackupWorkspacePage() = default;

QWidget* BackupWorkspacePage::buildToolBar() {
    auto* bar = new QWidget(m_page);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 0);
    m_type = new QComboBox(bar);
    m_type->setObjectName("cbBackupType");
    m_type->addItems({"Incremental", "Custom"});
    m_type->setEditable(false);
    // Only a switch back to "Incremental" (index 0) rebuilds the list. Choosing "Custom" leaves
    // the list as it is.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 0)
            rebuildTables();
    });
    m_backupNow = namedButton(tr(" Backup Now!"), "bBackupNow", bar);
    m_backupNow->setIcon(themeIcon("document-save", QStyle::SP_DialogSaveButton));
    connect(m_backupNow, &QPushButton::clicked, this, [this] { backupNow(); });
    auto* cancel = namedButton(tr("Cancel Backup"), "bCancelBackup", bar);
    // "Cancel Backup" goes straight to the runner, with no question and no check that a run is
    // going.
    connect(cancel, &QPushButton::clicked, m_runner, &BackupRunner::cancel);
    auto* check = namedButton(tr("Check Last Backup"), "bCheckLastBackup", bar);
    connect(check, &QPushButton::clicked, this, &BackupWorkspacePage::checkLastBackup);
    auto* scan = namedButton(tr("Scan tables"), "bScanTables", bar);
    connect(scan, &QPushButton::clicked, this, &BackupWorkspacePage::scanTables);
    auto* tables = namedButton(tr(" Tables"), "bShowBackupTables", bar);
    connect(tables, &QPushButton::clicked, this, &BackupWorkspacePage::showTables);
    tables->setIcon(themeIcon("x-office-spreadsheet", QStyle::SP_FileDialogDetailedView));
    auto* files = namedButton(tr(" Files"), "bShowBackupFiles", bar);
    files->setIcon(themeIcon("folder", QStyle::SP_DirIcon));
    connect(files, &QPushButton::clicked, this, &BackupWorkspacePage::showFiles);
    m_downloadAfter = new QCheckBox(tr("Download after backup"), bar);
    m_downloadAfter->setObjectName("cbDownloadAfterBackup");
    // Checked by default. checkLastBackup unchecks it when it attaches to a run that is already
    // going.
    m_downloadAfter->setChecked(true);
    for (QWidget* control : std::initializer_list<QWidget*>{m_type, m_backupNow, cancel, check, scan})
        row->addWidget(control);
    row->addSpacing(16);
    row->addWidget(tables);
    row->addWidget(files);
    row->addWidget(m_downloadAfter);
    row->addStretch(1);
    return bar;
}

QString BackupWorkspacePage::id() const {
    return "backup";
}

QString BackupWorkspacePage::caption() const {
    return tr("Backup");
}

PageAction BackupWorkspacePage::action() const {
    return {.objectName = "bQuickBackup",
            .caption = tr(" Quick Backup"),
            .icon = themeIcon("document-save", QStyle::SP_DriveHDIcon),
            .labs = true};
}

QWidget* BackupWorkspacePage::widget() const {
    return m_page;
}

void BackupWorkspacePage::activated() {
    showFiles();
}

void BackupWorkspacePage::showFiles() {
    m_stack->setCurrentWidget(m_files);
    m_files->activated();
}

// The list is rebuilt every time the page is shown. The current values are then loaded once, after
// a delay, unless the unattended switch is set or a load is running or has already completed.
void BackupWorkspacePage::showTables() {
    m_stack->setCurrentWidget(m_tables);
    rebuildTables();
    const bool unattended = m_context.services.commandLine().hasSwitch(kUnattendedSwitch);
    if (unattended || m_tables->currentValuesLoading() || m_tables->currentValuesLoaded())
        return;
    // The timer uses m_tables as its context object, so Qt drops the callback if that page is
    // destroyed first.
    QTimer::singleShot(kCurrentValuesDelayMs, m_tables, [this] {
        if (!m_tables->currentValuesLoading() && !m_tables->currentValuesLoaded())
            m_tables->loadCurrentValues();
    });
}

bool BackupWorkspacePage::tablesShowing() const {
    return m_stack->currentWidget() == m_tables;
}

// Without an active project the list keeps whatever it last showed.
void BackupWorkspacePage::rebuildTables() {
    if (m_context.services.projectActive())
        m_tables->rebuild(m_nextState);
}

void BackupWorkspacePage::debugRevealed() {
    m_tables->showDebugPanel();
}

// m_stateFile comes from the project details, while the first read uses opened.backupStateFile.
// When that field is empty, the next state starts empty and no file is read.
void BackupWorkspacePage::projectOpened(const OpenedProject& opened) {
    m_stateFile = opened.details.lastBackupStateFile;
    m_nextState = opened.backupStateFile.empty() ? std::string() : readBackupState(opened.backupStateFile);
    m_files->projectOpened(opened);
    m_files->showNextIncrementalState(qt(m_nextState));
    rebuildTables();
}

void BackupWorkspacePage::projectClosed() {
    m_stateFile.clear();
    m_nextState.clear();
    m_tables->clear();
    m_files->projectClosed();
}

// A refresh rebuilds the list only when it is on screen. std::exchange consumes the flag that
// scanTables set, so only the refresh that scanTables asked for also rebuilds and loads the
// current values, and only once.
void BackupWorkspacePage::schemaRefreshed() {
    if (tablesShowing())
        rebuildTables();
    if (!std::exchange(m_scanAfterRefresh, false))
        return;
    rebuildTables();
    m_tables->loadCurrentValues();
}

// The file time goes into currentDetails so that applicationActivated can later tell whether
// another writer has changed the file.
void BackupWorkspacePage::readStateFile() {
    ProjectDetails& details = m_context.services.projectController().currentDetails;
    m_nextState = readBackupState(m_stateFile);
    details.projectBackupStateDt = fileModificationTime(m_stateFile);
    rebuildTables();
}

void BackupWorkspacePage::applicationActivated() {
    // Another copy of the program may have run a backup of the same project meanwhile.
    if (m_stateFile.empty() || m_runner->running())
        return;
    // The file is read again only when it is newer than the time readStateFile noted. The files
    // page is then shown the new text as well.
    if (!isFileChangedSince(m_stateFile,
                            m_context.services.projectController().currentDetails.projectBackupStateDt))
        return;
    readStateFile();
    m_files->showNextIncrementalState(qt(m_nextState));
}

// A non-empty text makes the shell confirm the close, and an empty one closes without asking.
std::string BackupWorkspacePage::closeQuestion() const {
    return m_runner->running() ? "A backup operation is in progress. Cancel it and close?" : std::string();
}

void BackupWorkspacePage::saveSession(PropertyHost&) {
    // Closing stops the runner first, then the files page's download.
    m_runner->cancel();
    m_files->cancelDownload();
}

// Each entry pairs a task group key with the call that ends that group's request on this page.
std::vector<OwnedTaskGroup> BackupWorkspacePage::ownedTasks() {
    return {{kMaxValuesGroup, [this](AgentTable*) { m_tables->cancelCurrentValues(); }, true},
            {kTableBackupGroup, [this](AgentTable*) { endTableBackup(); }, true}};
}

// Without a state file nothing is stored. If the write throws, the error is shown and m_nextState
// keeps its old text. If it succeeds, the text is read back from disk, so m_nextState matches what
// the file holds.
void BackupWorkspacePage::saveNextIncrementalState(const std::string& text) {
    if (m_stateFile.empty())
        return;
    try {
        saveBackupState(m_stateFile, text);
    } catch (const Error& error) {
        m_context.services.reporter().showError(error.what());
        return;
    }
    readStateFile();
    m_files->showNextIncrementalState(qt(m_nextState));
}

void BackupWorkspacePage::renameTable(const QString& oldName, const QString& newName) {
    const std::optional<std::string> renamed =
        renameTableInBackupState(m_nextState, oldName.toStdString(), newName.toStdString());
    // No returned value means the state needs no change, so there is no alert and no write.
    if (!renamed)
        return;
    m_context.services.showAlert(kBackupStateRenameMessage);
    saveNextIncrementalState(*renamed);
}

void BackupWorkspacePage::renameField(const QString& table, const QString& oldField,
                                      const QString& newField) {
    const std::optional<std::string> renamed = renameFieldInBackupState(
        m_nextState, table.toStdString(), oldField.toStdString(), newField.toStdString());
    if (!renamed)
        return;
    m_context.services.showAlert(kBackupStateRenameMessage);
    saveNextIncrementalState(*renamed);
}

// Index 1 maps to Custom, and every other index, including -1 for no selection, maps to
// Incremental.
BackupType BackupWorkspacePage::chosenType() const {
    return m_type->currentIndex() == 1 ? BackupType::Custom : BackupType::Incremental;
}

// The page is shown first, then the button's path is taken, including its confirmation question.
void BackupWorkspacePage::backupFromStatement() {
    m_context.host.showPage(*this);
    backupNow();
}

bool BackupWorkspacePage::backupNow(bool unattended) {
    WorkspaceServices& services = m_context.services;
    if (!services.projectActive() || m_runner->running())
        return false;
    // An unattended call always runs Incremental and skips the question. The session texts are
    // regenerated before the question, so a custom run sends the in-place state of the list as it
    // is now. An incremental run sends the stored m_nextState instead.
    const BackupType type = unattended ? BackupType::Incremental : chosenType();
    const bool custom = type == BackupType::Custom;
    m_tables->generateSessionTexts();
    if (!unattended &&
        !services.questions().confirm(custom ? "Perform custom backup?" : "Perform incremental backup?"))
        return false;
    m_runner->setTarget(m_tables->backupFolder(), m_context.settings.text("edWorkStationId"));
    return m_runner->start(type, custom ? m_tables->inPlaceState() : m_nextState, !unattended);
}

// The custom path of backupNow without the type box and without the question.
bool BackupWorkspacePage::backupThis() {
    if (!m_context.services.projectActive() || m_runner->running())
        return false;
    m_tables->generateSessionTexts();
    m_runner->setTarget(m_tables->backupFolder(), m_context.settings.text("edWorkStationId"));
    return m_runner->start(BackupType::Custom, m_tables->inPlaceState(), true);
}

void BackupWorkspacePage::runEnded(const BackupRunEnd& end) {
    // A run that did not complete is reported only when unattended, with status 1. A cancel gives
    // "Backup canceled"; otherwise the runner's message is used, or a fixed text when that message
    // is empty.
    if (end.kind != BackupRunEnd::Kind::Completed) {
        if (m_unattended)
            endUnattended(1, end.kind == BackupRunEnd::Kind::Canceled ? "Backup canceled"
                             : end.message.empty()                    ? "the backup did not complete"
                                                                      : qt(end.message));
        return;
    }
    reportUnknownTables(end.nextSessionText);
    if (end.type == BackupType::Incremental) {
        // A blank next-session text is not saved, so the stored state keeps its old contents, and
        // the error names the state file.
        if (trim(end.nextSessionText).empty()) {
            m_context.services.reporter().showError("The run reported no next-session text; " + m_stateFile +
                                                    " is unchanged");
            if (m_unattended)
                endUnattended(1, "the run reported no next-session text");
            return;
        }
        saveNextIncrementalState(end.nextSessionText);
    }
    // Custom runs leave the next state untouched. Both types refresh the files page, and the
    // download starts only when "Download after backup" is checked.
    m_files->refresh();
    if (m_downloadAfter->isChecked())
        m_files->downloadPending();
    if (m_unattended)
        endUnattended(0, {});
}

// Logs one line for each table name in the next-session text that unknownBackupTables reports
// against the schema cache.
void BackupWorkspacePage::reportUnknownTables(const std::string& nextSessionText) {
    for (const std::string& name :
         unknownBackupTables(nextSessionText, m_context.services.projectController().schemaCache()))
        m_context.services.logMessage(
            qt("Found new table: " + name +
               ". Please do \"refresh schema\" to retrieve latest database schema"));
}

void BackupWorkspacePage::checkLastBackup() {
    WorkspaceServices& services = m_context.services;
    if (!services.projectActive() || m_runner->running())
        return;
    const std::string folder = m_tables->backupFolder();
    const std::string workStationId = m_context.settings.text("edWorkStationId");
    // The helper gets a fresh request client for each type it asks about. When it finds an active
    // run, the page follows that run with the automatic download unchecked.
    const BackupCheck check = tessix::checkLastBackup([&](BackupType type) {
        return services.newRequestClient()->checkBackupProgress(folder, workStationId, type);
    });
    if (!check.message.empty())
        services.reporter().showInfo(check.message);
    if (!check.active)
        return;
    m_downloadAfter->setChecked(false);
    m_runner->setTarget(folder, workStationId);
    m_runner->follow(check.type);
}

void BackupWorkspacePage::scanTables() {
    if (!m_context.services.projectActive())
        return;
    // A true result defers the values load to schemaRefreshed. A false one loads at once on the
    // current schema.
    m_scanAfterRefresh = m_context.services.projectController().refreshSchemaCache();
    if (!m_scanAfterRefresh)
        m_tables->loadCurrentValues();
}

void BackupWorkspacePage::backupTable(const QString& table, const QString& condition) {
    WorkspaceServices& services = m_context.services;
    // Only one table backup can run at a time. A call while m_tableBackupRequest is set, or with
    // an empty table name, is ignored.
    if (!services.projectActive() || m_tableBackupRequest || table.isEmpty())
        return;
    m_tableBackupRequest = services.newRequestClient();
    BackupRequest& backup = m_tableBackupRequest->requestState().backup;
    backup.backupRelativePath = m_tables->backupFolder();
    backup.tableName = table.toStdString();
    backup.tableCondition = condition.toStdString();
    // Registered under kTableBackupGroup, so cancelling that task group ends it through
    // endTableBackup. The please-wait shown here stays up until endTableBackup sets it back to 0.
    services.tasks().addTask("Performing table backup...", kTableBackupGroup, m_tableBackupRequest);
    services.setMainPleaseWait(1, tr("Table Backup"));
    services.requestWorkers().start(
        m_tableBackupRequest, RequestOperation::BackupTable,
        boundTo(m_page, [this](AgentTable& request, const RequestOutcome& outcome) {
            tableBackupFinished(request, outcome);
        }));
}

// Shared by the request's completion and by the task group's cancel. The null test makes a second
// call do nothing.
void BackupWorkspacePage::endTableBackup() {
    if (!m_tableBackupRequest)
        return;
    m_context.services.setMainPleaseWait(0, {});
    m_context.services.tasks().clearTaskAndFreeAgentTable(*m_tableBackupRequest);
    m_tableBackupRequest.reset();
    m_tables->tableBackupPanel()->hide();
}

void BackupWorkspacePage::tableBackupFinished(AgentTable& request, const RequestOutcome& outcome) {
    // A callback for a request that has already ended or been replaced is ignored.
    if (&request != m_tableBackupRequest.get())
        return;
    endTableBackup();
    // Only a Failed outcome shows an error, and only a successful one can start the download.
    if (outcome.kind == RequestOutcome::Kind::Failed)
        m_context.services.reporter().showError(outcome.message);
    if (outcome.succeeded() && m_downloadAfter->isChecked())
        m_files->downloadPending();
}

void BackupWorkspacePage::runUnattended() {
    // The flag is set first, so every later end path reports through endUnattended.
    m_unattended = true;
    m_context.host.showPage(*this);
    m_context.services.showAlert(tr("performing incremental backup"));
    if (!m_context.services.projectActive()) {
        endUnattended(1, "incremental_backup needs a project named on the command line");
        return;
    }
    // The end is reported here only when no run is going and no earlier path has already cleared
    // m_unattended. A run that did start reports its end through runEnded.
    if (!backupNow(true) && !m_runner->running() && m_unattended)
        endUnattended(1, "the backup did not start");
}

void BackupWorkspacePage::endUnattended(int status, const QString& message) {
    if (!m_unattended)
        return;
    // Retries every kIdleCheckMs while the files page is busy, so a download started by runEnded
    // finishes before unattendedEnded is sent. The status and message are captured by value for
    // the retry.
    if (m_files->busy()) {
        QTimer::singleShot(kIdleCheckMs, m_page, [this, status, message] { endUnattended(status, message); });
        return;
    }
    // The flag is cleared before the signal is emitted, so any later call returns at the first
    // test.
    m_unattended = false;
    emit unattendedEnded(status, message);
}

} // namespace tessix

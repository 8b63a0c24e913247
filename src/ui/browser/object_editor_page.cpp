/*
 * Edits the text of a server-side object and saves it back. fetch sends the name box's text, in
 * the schema cache's canonical spelling, to a request worker. fetchFinished then loads the reply
 * into the editor, takes the per-object lock and snapshots the text. save rewrites the create line
 * into an alter, checks the server for a newer text, writes backup copies and runs the statement.
 * The Fetch button's enabled state doubles as the busy flag from fetch to endFetch. The ids and
 * folder set by projectOpened feed the lock names and backup paths.
 */
#include "ui/browser/object_editor_page.h"

#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/named_lock.h"
#include "project/project_controller.h"
#include "project/project_operations.h"
#include "project/schema_cache.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/workspace_services.h"
#include "util/date_time.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "workspace/browser/object_name_history.h"
#include "workspace/browser/object_text.h"
#include "workspace/shell/task_list.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

namespace tessix {

namespace {

// Used as the task's name, and through tr as the please-wait panel's text.
constexpr const char* kFetchTask = "Loading object definition";

} // namespace

ObjectEditorPage::ObjectEditorPage(WorkspaceServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_name(new QComboBox(this)),
      m_browse(new QPushButton("...", this)), m_fetch(new QPushButton(tr("Fetch"), this)),
      m_save(new QPushButton(tr("Save"), this)), m_editor(new SqlEditor("spSynEdit", this)),
      m_pleaseWait(new PleaseWaitPanel("panelPleaseWaitLoadObjectDefinition", tr("Object Text"),
                                       tr(kFetchTask), this)),
      m_history(std::make_unique<ObjectNameHistory>()) {
    setObjectName("tsEditObject");
    m_name->setObjectName("edObjectName");
    m_name->setEditable(true);
    // With NoInsert, Enter fetches instead of adding the typed text to the list; names enter the
    // list only through the history in fetch.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->setMinimumContentsLength(40);
    m_name->lineEdit()->setPlaceholderText(
        tr("Type a procedure, view, function or trigger name and press Enter, or pick one with \"...\""));
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &ObjectEditorPage::fetch);
    m_browse->setObjectName("bBrowseSPs");
    m_browse->setToolTip(tr("Browse objects"));
    connect(m_browse, &QPushButton::clicked, this, &ObjectEditorPage::browseRequested);
    m_fetch->setObjectName("bGetObjectText");
    connect(m_fetch, &QPushButton::clicked, this, &ObjectEditorPage::fetch);
    m_save->setObjectName("bAlterSP");
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &ObjectEditorPage::save);
    // Save follows the editor's modified flag; save and fetchFinished reset that flag, and save
    // then sets the button from the outcome.
    connect(m_editor, &SqlEditor::modificationChanged, m_save, &QPushButton::setEnabled);
    // Cancelling the wait panel cancels the tasks of group "th", the group fetch adds its request
    // to.
    connect(m_pleaseWait, &PleaseWaitPanel::cancelClicked, this,
            [this] { m_services.tasks().cancelTaskByGroupId("th"); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("Object name:"), this));
    bar->addWidget(m_name, 1);
    bar->addWidget(m_browse);
    bar->addWidget(m_fetch);
    bar->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(m_editor, 1);
}

ObjectEditorPage::~ObjectEditorPage() = default;

void ObjectEditorPage::fetchObject(const QString& name) {
    m_name->setEditText(name);
    fetch();
}

// The lock name is built from the project id and the object name, so the same name in another
// project gets a different lock.
std::string ObjectEditorPage::lockNameFor(const std::string& objectName) const {
    return lockNameOf(objectLockName(m_projectId, objectName));
}

void ObjectEditorPage::fetch() {
    if (!m_services.ensureProjectOpen())
        return;
    // The button is disabled from the start of a fetch until endFetch, so a second Enter while one
    // runs only shows an alert.
    if (!m_fetch->isEnabled()) {
        m_services.showAlert(tr("Already retrieving object text"));
        return;
    }
    // The trimmed name goes back into the box; an empty or all-space name stops here without a
    // request.
    const std::string name = trim(m_name->currentText().toStdString());
    m_name->setEditText(QString::fromStdString(name));
    if (name.empty())
        return;
    if (m_editor->isModified() &&
        !m_services.questions().confirm("Are you sure you want to discard changes in this S.P.?"))
        return;
    const std::string lockName = lockNameFor(name);
    // The check is skipped when this page already holds the lock for this name; otherwise the
    // result is only tested here, and the lock that is kept is taken in fetchFinished once text
    // has arrived.
    if (lockName != m_lockName && !NamedLock::tryAcquire(lockName)) {
        m_services.reporter().showInfo("Object is already open in another Tessix instance");
        return;
    }

    m_pleaseWait->setState(1, tr(kFetchTask));
    std::shared_ptr<AgentTable> request = m_services.newRequestClient();
    m_fetch->setEnabled(false);
    m_services.tasks().addTask(kFetchTask, "th", request);
    // add gives true only for a name not yet in the history, so the drop-down gets no duplicates.
    if (m_history->add(name))
        m_name->addItem(QString::fromStdString(name));
    // The request carries the canonical spelling, which also replaces the typed text;
    // fetchFinished reads the name back from the request state.
    const std::string canonical = m_services.projectController().schemaCache().getCanonicalObjectName(name);
    m_name->setEditText(QString::fromStdString(canonical));
    request->requestState().objectName = canonical;
    // The callback, bound to this page, hands the finished request and its outcome to
    // fetchFinished.
    m_services.requestWorkers().start(
        request, RequestOperation::GetObjectText,
        boundTo(this, [this](AgentTable& finished, const RequestOutcome& outcome) {
            fetchFinished(finished, outcome);
        }));
}

void ObjectEditorPage::fetchFinished(AgentTable& request, const RequestOutcome& outcome) {
    // The error shows only for Kind::Failed, while text is loaded only when succeeded() holds;
    // endFetch runs in every case.
    if (outcome.kind == RequestOutcome::Kind::Failed)
        m_services.reporter().showError("ExecuteSql: " + outcome.message);
    if (outcome.succeeded()) {
        const std::string text = objectTextFromReply(request.replyText());
        const std::string name = request.requestState().objectName;
        // An empty reply text leaves the editor, lock and snapshot as they were.
        if (!text.empty()) {
            // The editor gets a trailing line break, while m_fetchedText keeps the text without it
            // for confirmOverwrite's comparison.
            m_editor->setText(QString::fromStdString(text + "\r\n"));
            const std::string lockName = lockNameFor(name);
            // Moving to another object drops the old lock first; when the new one can't be had,
            // m_lockName stays empty and no lock is held.
            if (lockName != m_lockName) {
                releaseLock();
                m_lock = NamedLock::tryAcquire(lockName);
                if (m_lock)
                    m_lockName = lockName;
            }
            m_fetchedText = text;
            m_fetchedName = name;
            // Runs after setText so m_originalLines holds the fetched text; its copy is only
            // written at the next save.
            takeSnapshot();
            if (isVisible())
                m_editor->setFocus();
            // Cleared after setText raised it, so Save starts disabled.
            m_editor->setModified(false);
        }
    }
    endFetch(request);
}

void ObjectEditorPage::fetchCancelled(AgentTable& request) {
    endFetch(request);
}

// The common end of every fetch: it clears the wait state, frees the task and agent table, and
// re-enables Fetch, which ends the busy state fetch checks.
void ObjectEditorPage::endFetch(AgentTable& request) {
    m_pleaseWait->setState(0, {});
    m_services.tasks().clearTaskAndFreeAgentTable(request);
    m_fetch->setEnabled(true);
}

void ObjectEditorPage::takeSnapshot() {
    m_originalLines = editorLines();
    // The name combines the database id, the name box's text and the current local time, so each
    // snapshot gets its own file.
    m_originalBackupName =
        objectVersionFileName(m_databaseId, m_name->currentText().toStdString(), nowLocal());
}

std::vector<std::string> ObjectEditorPage::editorLines() const {
    std::vector<std::string> lines;
    for (int line = 0; line < m_editor->lines(); ++line)
        lines.push_back(m_editor->lineText(line).toStdString());
    return lines;
}

void ObjectEditorPage::writeBackup(const std::string& fileName, const std::vector<std::string>& lines) {
    // Paths are relative to m_backupFolder, which save creates before its first write.
    writeTextFileLines(std::filesystem::path(m_backupFolder) / fileName, lines);
}

bool ObjectEditorPage::confirmOverwrite(const std::string& name) {
    // Returns true (go on saving) when the name differs from the fetched one or nothing was
    // fetched. It also does so when the server's text can't be read, is empty, or equals the
    // fetched text after trimming.
    if (name != m_fetchedName || m_fetchedText.empty())
        return true;
    // A separate request client reads the server's current text for the comparison.
    auto probe = m_services.newRequestClient();
    std::string current;
    if (!probe->fetchObjectText(name, current))
        return true;
    current = trim(current);
    if (current.empty() || current == m_fetchedText)
        return true;
    // Someone saved the object since it was fetched: their text is kept as a version copy either way.
    writeBackup(objectVersionFileName(m_databaseId, name + "_server", nowLocal()), splitLines(current));
    return m_services.questions().confirm("The object was changed on the server since it was fetched. "
                                          "Save over those changes?");
}

void ObjectEditorPage::save() {
    if (!m_services.projectActive())
        return;
    std::vector<std::string> lines = editorLines();
    // The lines are changed in place and the index of the rewritten line is returned; no index
    // means no create line was found, and nothing is saved.
    const std::optional<std::size_t> rewritten = rewriteCreateAsAlter(lines);
    if (!rewritten) {
        m_services.reporter().showInfo("Could not set identify the 'create' part in the object text.");
        return;
    }
    // Only that line changes, so the edit stays one undo step.
    m_editor->replaceLineText(int(*rewritten), QString::fromStdString(lines[*rewritten]));

    // The folder must exist before confirmOverwrite or the original copy writes into it.
    std::filesystem::create_directories(m_backupFolder);
    if (!confirmOverwrite(trim(m_name->currentText().toStdString())))
        return;
    // The text as fetched is written under the snapshot's name passed through
    // originalCopyFileName. The name is emptied below, so later saves without a new fetch skip
    // this copy.
    if (!m_originalBackupName.empty())
        writeBackup(originalCopyFileName(m_originalBackupName), m_originalLines);

    std::shared_ptr<AgentTable> request = m_services.newRequestClient();
    m_services.tasks().addTask("Saving object text", "sp", request);
    // Repaints so the page shows the save's state before execSql runs on this thread.
    repaint();
    request->commandText = m_editor->text().toStdString();
    const bool saved = request->execSql();
    m_services.tasks().clearTask(*request);

    // A fresh snapshot of the editor's text is written as this save's copy, whether or not execSql
    // succeeded.
    takeSnapshot();
    writeBackup(m_originalBackupName, m_originalLines);
    m_originalBackupName.clear();
    // Only a successful save moves confirmOverwrite's baseline to the text just sent.
    if (saved) {
        m_fetchedText = trim(m_editor->text().toStdString());
        m_fetchedName = trim(m_name->currentText().toStdString());
    }
    m_editor->setModified(false);
    // After a failure Save stays enabled so the same text can be sent again.
    m_save->setEnabled(!saved);
}

void ObjectEditorPage::projectOpened(const std::string& projectId, const std::string& databaseId,
                                     const std::string& folder, const std::string& historyFile) {
    m_projectId = projectId;
    m_databaseId = databaseId;
    // Backups go to the "SpBackups" folder under the project's folder; the history is loaded into
    // the name box, whose edit text is left empty.
    m_backupFolder = (std::filesystem::path(folder) / "SpBackups").string();
    m_history->load(historyFile);
    m_name->clear();
    for (const std::string& name : m_history->names())
        m_name->addItem(QString::fromStdString(name));
    m_name->setEditText({});
}

// Drops the lock and the fetched baseline, so confirmOverwrite has nothing to compare against
// until the next fetch.
void ObjectEditorPage::projectClosed() {
    releaseLock();
    m_history->clear();
    m_name->clear();
    m_projectId.clear();
    m_fetchedText.clear();
    m_fetchedName.clear();
}

// An empty m_lockName is how fetch and fetchFinished tell that no lock is held.
void ObjectEditorPage::releaseLock() {
    m_lock.reset();
    m_lockName.clear();
}

} // namespace tessix

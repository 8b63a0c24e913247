/*
 * Builds the "Backup Files" page, with the local, remote and pending volume lists, the Refresh and
 * Download buttons and a log on the left, and the volume actions above a tab widget of memos on
 * the right, split by a horizontal splitter. All controls and state live in the Parts struct that
 * the page owns. The page's public methods and its button lambdas forward to Parts members, which
 * are captured by reference. The destructor detaches and cancels any request still out, then
 * deletes the progress panel, which was given to the window.
 */
#include "ui/backup/backup_files_page.h"

#include "backup/backup_state_file.h"
#include "client/agent_table.h"
#include "project/backup_settings.h"
#include "project/named_lock.h"
#include "project/program_settings.h"
#include "project/project_controller.h"
#include "project/project_window.h"
#include "project/property_host.h"
#include "ui/backup/backup_files_parts.h"
#include "ui/backup/download_progress_panel.h"
#include "ui/backup/volume_list_view.h"
#include "ui/compare/named_controls.h"
#include "ui/shell/shell_services.h"
#include "ui/shell/workspace_services.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Delay before the first automatic refresh after the page is shown. The timer's lambda checks the
// page's state again when it fires.
constexpr int kFirstRefreshDelayMs = 140;

// Makes a no-wrap plain-text edit with a fixed-width font. The "monospace" family plus the
// TypeWriter style hint lets Qt fall back to any fixed-pitch font when no font of that name is
// installed.
QPlainTextEdit* memo(const QString& objectName, QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = edit->font();
    fixed.setFamily("monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    edit->setFont(fixed);
    return edit;
}

// Puts `content` in a group box with 4-pixel margins; adding it to the box's layout makes the box
// its parent.
QWidget* titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return box;
}

// The default openers. "Locate" passes the path to showInExplorer as a std::string, and "Open in
// editor" hands a file URL to QDesktopServices so the system's default application opens it.
// setDesktopOpeners can replace both.
BackupFilesPage::DesktopOpeners desktopOpeners() {
    return {[](const QString& path) { showInExplorer(path.toStdString()); },
            [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }};
}

} // namespace

BackupFilesPage::Parts::Parts(BackupFilesPage& page, const PageContext& context)
    : page(page), context(context), openers(desktopOpeners()) {}

// Callers must check for null, since the page exists with no project open.
const ProjectDetails* BackupFilesPage::Parts::project() const {
    if (!context.services.projectActive())
        return nullptr;
    return &context.services.projectController().currentDetails;
}

// The settings box wins only when the control exists and its trimmed text is non-empty; a box
// holding "  " trims to empty and falls through to the project setting. That fallback dereferences
// project(), so this may only be called with a project open.
std::string BackupFilesPage::Parts::serverBackupPath() const {
    constexpr const char* kPathBox = "edBackupRelativePath";
    if (context.settings.kindOf(kPathBox) != ControlKind::Missing)
        if (std::string path = trim(context.settings.text(kPathBox)); !path.empty())
            return path;
    return projectServerBackupPath(*project(), context.services.reporter());
}

BackupFilesPage::BackupFilesPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_parts(std::make_unique<Parts>(*this, context)) {
    setObjectName("tsBackupFiles");
    Parts& p = *m_parts;

    p.localList = new VolumeListView("lvLocalBackups", this);
    // Only the local list allows multiple selection; selectedVolume takes the first selected row.
    p.localList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    p.remoteList = new VolumeListView("lvRemoteBackups", this);
    p.pendingList = new VolumeListView("lvPendingBackups", this);
    p.refreshButton = namedButton(tr("Refresh"), "bRefreshBackupFiles", this);
    p.downloadButton = namedButton(tr("Download Backups"), "bDownloadBackups", this);
    p.log = new QListWidget(this);
    p.log->setObjectName("lbDownloadLog");

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(p.refreshButton);
    listButtons->addWidget(p.downloadButton);
    listButtons->addStretch(1);
    auto* lists = new QWidget(this);
    auto* listsLayout = new QVBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch factors 3, 2, 2 and 1 give the local list the largest share of the height and the
    // log the smallest.
    listsLayout->addWidget(titled(tr("Local backups"), p.localList, lists), 3);
    listsLayout->addWidget(titled(tr("Remote backups"), p.remoteList, lists), 2);
    listsLayout->addWidget(titled(tr("Pending backups"), p.pendingList, lists), 2);
    listsLayout->addLayout(listButtons);
    listsLayout->addWidget(p.log, 1);

    // The actions on the selected local volume.
    auto* examine = namedButton(tr("Examine volume"), "bExamineVolume", this);
    auto* locate = namedButton(tr("Locate"), "bLocateVolume", this);
    auto* openEditor = namedButton(tr("Open in editor"), "bOpenVolumeInEditor", this);
    auto* import = namedButton(tr("Import Selected File"), "bImportSelectedFile", this);
    p.gatherTableName = new QLineEdit(this);
    p.gatherTableName->setObjectName("edGatherTable");
    p.gatherTableName->setPlaceholderText(tr("table name"));
    auto* gather = namedButton(tr("Extract to single WXT file"), "bExtractToWxt", this);
    p.extractSelectedOnly = new QRadioButton(tr("Extract to SQLite (selected volume)"), this);
    p.extractSelectedOnly->setObjectName("rbExtractSelectedVolume");
    // Only this radio button is kept in Parts. Both buttons share a parent, so Qt's
    // auto-exclusivity makes the unchecked state of this one mean "all volumes from here".
    p.extractSelectedOnly->setChecked(true);
    auto* extractFromHere = new QRadioButton(tr("Extract to SQLite (all volumes from here)"), this);
    extractFromHere->setObjectName("rbExtractVolumesFromHere");
    auto* extract = namedButton(tr("Extract to SQLite"), "bExtractToSqlite", this);
    auto* extractIncremental =
        namedButton(tr("Extract to SQLite (job= files only)"), "bExtractJobFiles", this);

    // Row 0 holds four single-cell buttons, and rows 1 to 3 hold two widgets each spanning two
    // columns.
    auto* actions = new QGridLayout;
    actions->addWidget(examine, 0, 0);
    actions->addWidget(locate, 0, 1);
    actions->addWidget(openEditor, 0, 2);
    actions->addWidget(import, 0, 3);
    actions->addWidget(p.gatherTableName, 1, 0, 1, 2);
    actions->addWidget(gather, 1, 2, 1, 2);
    actions->addWidget(p.extractSelectedOnly, 2, 0, 1, 2);
    actions->addWidget(extractFromHere, 2, 2, 1, 2);
    actions->addWidget(extract, 3, 0, 1, 2);
    actions->addWidget(extractIncremental, 3, 2, 1, 2);

    p.memos = new QTabWidget(this);
    p.memos->setObjectName("pcBackupVolume");
    p.selectedPage = new QWidget(p.memos);
    auto* selectedLayout = new QVBoxLayout(p.selectedPage);
    p.preview = memo("memoSelectedVolume", p.selectedPage);
    p.preview->setReadOnly(true);
    p.examine = memo("memoVolumeContents", p.selectedPage);
    p.examine->setReadOnly(true);
    auto* selectedSplit = new QSplitter(Qt::Vertical, p.selectedPage);
    selectedSplit->addWidget(p.preview);
    selectedSplit->addWidget(p.examine);
    selectedLayout->addWidget(selectedSplit);
    p.memos->addTab(p.selectedPage, tr("Selected volume"));

    auto* nextPage = new QWidget(p.memos);
    auto* nextLayout = new QVBoxLayout(nextPage);
    p.nextIncremental = memo("memoNextIncrementalBackup", nextPage);
    p.nextIncremental->setReadOnly(true);
    auto* manualEdit = namedButton(tr("manual edit / locate file"), "bLocateBackupState", nextPage);
    manualEdit->setFlat(true);
    nextLayout->addWidget(p.nextIncremental);
    nextLayout->addWidget(manualEdit, 0, Qt::AlignLeft);
    p.memos->addTab(nextPage, tr("Next incremental backup:"));

    p.nextSessionPage = new QWidget(p.memos);
    auto* sessionLayout = new QVBoxLayout(p.nextSessionPage);
    // This memo is left editable, unlike the others, so its next-session text can be changed
    // before "Take over" saves it.
    p.nextSession = memo("memoSelectedNextSession", p.nextSessionPage);
    auto* takeOver =
        namedButton(tr("Take over this \"next session\" info"), "bTakeOverNextSession", p.nextSessionPage);
    sessionLayout->addWidget(p.nextSession);
    sessionLayout->addWidget(takeOver, 0, Qt::AlignLeft);
    p.memos->addTab(p.nextSessionPage, tr("selected - Next session"));

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(actions);
    rightLayout->addWidget(p.memos, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(lists);
    split->addWidget(right);
    // Extra width goes to the right-hand side with the actions and memos.
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    // The panel is held through a QPointer because the window may delete it before the page.
    p.panel = new DownloadProgressPanel(&context.window);

    connect(p.refreshButton, &QPushButton::clicked, this, &BackupFilesPage::refresh);
    connect(p.downloadButton, &QPushButton::clicked, this, &BackupFilesPage::downloadPending);
    // The panel's Cancel only sets the flag, which the download checks between volumes.
    // cancelDownload also cancels the request under way.
    connect(p.panel, &DownloadProgressPanel::cancelClicked, this, [&p] { p.cancelWanted = true; });
    // The auto-close choice is saved to the settings each time it is toggled.
    connect(p.panel->autoClose(), &QCheckBox::toggled, this,
            [&p](bool on) { p.context.settings.setChecked(kAutoCloseDownloadControl, on); });
    // A selection change examines the volume only when something is still selected, so clearing
    // the selection leaves the memos as they were.
    connect(p.localList, &QTreeWidget::itemSelectionChanged, this, [&p] {
        if (!p.selectedVolume().empty())
            p.examineSelected();
    });
    connect(examine, &QPushButton::clicked, this, [&p] { p.examineSelected(); });
    // The lambda reads p.openers when clicked, so openers set later by setDesktopOpeners take
    // effect.
    connect(locate, &QPushButton::clicked, this, [&p] { p.openSelected(p.openers.reveal); });
    connect(openEditor, &QPushButton::clicked, this, [&p] { p.openSelected(p.openers.open); });
    connect(import, &QPushButton::clicked, this, [&p] { p.importSelected(); });
    connect(gather, &QPushButton::clicked, this, [&p] { p.gatherTable(); });
    connect(extract, &QPushButton::clicked, this, [&p] { p.extractToImportWindow(); });
    connect(extractIncremental, &QPushButton::clicked, this, [&p] { p.extractIncrementalVolumes(); });
    connect(takeOver, &QPushButton::clicked, this, [&p] { p.takeOverNextSession(); });
    // Reveals the project's last backup state file in the file manager; it does nothing when no
    // project is open.
    connect(manualEdit, &QPushButton::clicked, this, [&p] {
        if (const ProjectDetails* project = p.project())
            p.openers.reveal(QString::fromStdString(project->lastBackupStateFile));
    });
}

BackupFilesPage::~BackupFilesPage() {
    // A download or listing still out is stopped without telling the page, which is going; the events it
    // has posted already find the page gone.
    for (const std::shared_ptr<AgentTable>& request : {m_parts->download, m_parts->listing})
        if (request && request->requestState().running) {
            request->requestState().onCancel = {};
            request->cancel();
        }
    // data() is null if the window already deleted the panel, and deleting null does nothing.
    delete m_parts->panel.data();
}

void BackupFilesPage::refresh() {
    m_parts->startRefresh();
}

void BackupFilesPage::downloadPending() {
    m_parts->startDownload();
}

// Also true while `downloading` is false but the download request still runs, as after a cancel
// whose exchange has not returned yet.
bool BackupFilesPage::busy() const {
    const auto running = [](const std::shared_ptr<AgentTable>& request) {
        return request && request->requestState().running;
    };
    return m_parts->downloading || m_parts->listing || running(m_parts->download);
}

// Does nothing unless a download is under way. It sets the flag so no further volume starts, and
// cancels the current exchange.
void BackupFilesPage::cancelDownload() {
    if (!m_parts->downloading)
        return;
    m_parts->cancelWanted = true;
    if (m_parts->download)
        m_parts->download->cancel();
}

void BackupFilesPage::showNextIncrementalState(const QString& text) {
    m_parts->nextIncremental->setPlainText(text);
}

// Schedules a refresh only while the local list is empty. The check is repeated when the timer
// fires, since the page may have been hidden, filled or had its project closed by then; `this` as
// the context object drops the timer if the page is destroyed.
void BackupFilesPage::activated() {
    if (m_parts->local.empty())
        QTimer::singleShot(kFirstRefreshDelayMs, this, [this] {
            if (isVisible() && m_parts->local.empty() && m_parts->project())
                refresh();
        });
}

// Opening a project lists only the local volumes, without any agent request; the remote and
// pending lists stay empty until a refresh.
void BackupFilesPage::projectOpened(const OpenedProject& project) {
    m_parts->clearLists();
    m_parts->fillLocalList();
    showNextIncrementalState(QString::fromStdString(readBackupState(project.details.lastBackupStateFile)));
}

// The download is cancelled before the lists are cleared.
void BackupFilesPage::projectClosed() {
    cancelDownload();
    m_parts->clearLists();
    showNextIncrementalState({});
}

void BackupFilesPage::setDesktopOpeners(DesktopOpeners openers) {
    m_parts->openers = std::move(openers);
}

} // namespace tessix

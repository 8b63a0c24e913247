/*
 * Presents a QueryPage as a main-window page. The constructor builds the page, its window actions,
 * the code completion and its debug panel. It attaches completion to the query editor and both
 * batch-edit editors, and files the actions into the tool-bar, menu and debug lists that the
 * getters return. Project hooks load and close the page files; projectClosing and saveSession both
 * save the current page before releasing the editor mutex. The editor height and last SQL text go
 * to the session settings under the keys below.
 */
#include "ui/query/query_workspace_page.h"

#include "client/agent_table.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/project_window.h"
#include "project/property_host.h"
#include "project/settings_folder.h"
#include "ui/completion/code_completion.h"
#include "ui/completion/completion_debug_panel.h"
#include "ui/query/query_page.h"
#include "ui/query/query_search_panel.h"
#include "ui/query/query_window_actions.h"
#include "ui/query/sql_editor.h"
#include "ui/results/batch_edit_panel.h"
#include "ui/results/grid_editing.h"
#include "ui/results/result_views.h"
#include "ui/results/sql_execution.h"
#include "ui/shell/backup_state_access.h"
#include "ui/shell/page_registry.h"
#include "ui/shell/workspace_services.h"
#include "ui/widgets/icons.h"
#include "util/reporter.h"
#include "workspace/browser/field_generators.h"
#include "workspace/query/query_pages.h"
#include "workspace/shell/command_line.h"

#include <QAction>
#include <QApplication>
#include <filesystem>

namespace tessix {

namespace {

// Settings keys: the editor's height, the editor text at session save, and the page file name
// shown on the debug page.
constexpr const char* kSplitterHeight = "edSplitterHeight";
constexpr const char* kLastSql = "edLastSQL";
constexpr const char* kCurrentPageFile = "edCurrentEditorFileName";

} // namespace

// The backup callback looks the Backup page up at each call rather than holding it, since that
// page does not yet exist while this one is built.
QueryWorkspacePage::QueryWorkspacePage(const PageContext& context)
    : m_context(context),
      m_page(new QueryPage(
          context.services, &context.window, [&pages = context.pages, &services = context.services] {
              // The Backup page registers after this one: it is looked for when a statement asks for it.
              if (auto* backup = pages.find<BackupStateAccess>())
                  backup->backupFromStatement();
              else
                  services.reporter().showError("The incremental database backup is not available.");
          })) {
    // The actions capture *m_page, so they are made only after the member initialiser has created
    // the page.
    m_windowActions = makeQueryWindowActions(*m_page, *this, context);
    // The schema cache is fetched through the project controller on every call, so completion
    // always reads the controller's current cache.
    m_completionDebug = new CompletionDebugPanel(
        [&services = context.services]() -> const SchemaCache& {
            return services.projectController().schemaCache();
        },
        &context.window);
    m_completionDebug->hide();
    m_completion = new CodeCompletion(
        [&services = context.services]() -> const SchemaCache& {
            return services.projectController().schemaCache();
        },
        [&services = context.services](const QString& text) { services.showAlert(text); }, &context.window);
    // Both m_completion and m_completionDebug must exist before these calls, because
    // addCompletionTo hands the editor to each of them.
    addCompletionTo(m_page->editor());
    addCompletionTo(m_page->gridEditing().batchPanel()->inputEditor());
    addCompletionTo(m_page->gridEditing().batchPanel()->outputEditor());
    // Putting the column popup among the window actions gives it a window shortcut and a line in
    // shortcutHelp.
    m_windowActions << m_completion->columnPopupAction();
    m_editMenuActions << m_completion->enableAction();
    QAction* showDebugPanel = new QAction(QObject::tr("Show AutoComplete Panel"), m_page);
    showDebugPanel->setObjectName("bShowAutoCompletePanel");
    // Shows the panel for the editor completion last worked in, which may be a batch editor rather
    // than the query editor.
    QObject::connect(showDebugPanel, &QAction::triggered, m_page,
                     [this] { showCompletionDebug(m_completion->activeEditor()); });
    m_debugPageActions << showDebugPanel;
    m_page->results()->setSettingsFolder(getSettingsFolder());
    QAction* newQuery =
        new QAction(themeIcon("document-new", QStyle::SP_FileIcon), QObject::tr("New query"), m_page);
    newQuery->setObjectName("bNewQuery");
    // The Query page is shown before the new query page is made, so the new page appears in view.
    QObject::connect(newQuery, &QAction::triggered, m_page, [this] {
        m_context.host.showPage(*this);
        m_page->newPage();
    });
    m_toolBarActions << newQuery;

    GridEditing& editing = m_page->gridEditing();
    QAction* exportResult = new QAction(QObject::tr("Export..."), m_page);
    exportResult->setObjectName("miExport");
    QObject::connect(exportResult, &QAction::triggered, m_page, [&editing] { editing.openExportPanel(); });
    QAction* openInExcel = new QAction(QObject::tr("Open in Excel"), m_page);
    openInExcel->setObjectName("miOpenInExcel");
    QObject::connect(openInExcel, &QAction::triggered, m_page, [&editing] { editing.openInExcel(); });
    m_fileMenuActions << exportResult << openInExcel;

    PropertyHost& settings = context.settings;
    // Each height change is written to the settings at once; restoreSession reads it back.
    QObject::connect(m_page, &QueryPage::editorHeightChanged, m_page,
                     [&settings](int height) { settings.setNumber(kSplitterHeight, height); });
    QObject::connect(m_page->results(), &ResultViews::columnSizesChanged, m_page,
                     [&services = context.services](const std::vector<std::string>& lines) {
                         services.saveColumnSizes(lines);
                     });
    // The debug page shows which page file the editor holds.
    QObject::connect(m_page, &QueryPage::pageListChanged, m_page, [this, &settings] {
        const std::string path = m_page->pages().currentPath();
        const std::string name = std::filesystem::path(path).filename().string();
        if (settings.kindOf(kCurrentPageFile) != ControlKind::Missing)
            settings.setText(kCurrentPageFile, name.empty() ? std::string() : "...\\" + name);
    });
}

QString QueryWorkspacePage::id() const {
    return "query";
}

QString QueryWorkspacePage::caption() const {
    return QObject::tr("Query Editor");
}

PageAction QueryWorkspacePage::action() const {
    return {.objectName = "bShowQueryPage",
            .caption = QObject::tr(" Query"),
            .icon = themeIcon("utilities-terminal", QStyle::SP_FileDialogContentsView)};
}

QWidget* QueryWorkspacePage::widget() const {
    return m_page;
}

// The first part lists the window actions' own shortcuts. The second lists keys handled inside the
// editors and lists rather than by actions, so the same key may appear twice with different
// meanings.
ShortcutHelp QueryWorkspacePage::shortcutHelp() const {
    const QList<QKeySequence> listMoves{Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    return {
        shortcutLines(m_windowActions),
        {shortcutLine({QKeySequence("Ctrl+Return")},
                      QObject::tr("Execute selected query text (in the editor)")),
         shortcutLine({QKeySequence("Ctrl+Space")}, QObject::tr("Code completion list")),
         shortcutLine(listMoves, QObject::tr("Move in the completion list")),
         shortcutLine({Qt::Key_Return, Qt::Key_Tab}, QObject::tr("Take the completion list's row")),
         shortcutLine({Qt::Key_Escape}, QObject::tr("Close the completion list")),
         shortcutLine({QKeySequence::Copy}, QObject::tr("Copy the selected cells or history rows")),
         shortcutLine({Qt::Key_F2}, QObject::tr("Edit the cell being edited in a larger box")),
         shortcutLine({QKeySequence("Ctrl+Return")}, QObject::tr("Keep the text of the \"Edit field\" box")),
         shortcutLine(listMoves, QObject::tr("Move in the found pages (\"Find Query\")"))}};
}

// Removes these keys from the Scintilla bindings of both the query editor and the search preview,
// so the window's actions receive them instead.
void QueryWorkspacePage::yieldWindowKeys(const QList<QKeySequence>& keys) {
    m_page->editor()->yieldKeys(keys);
    m_page->searchPanel()->preview()->yieldKeys(keys);
}

void QueryWorkspacePage::activated() {
    m_page->editor()->setFocus();
}

bool QueryWorkspacePage::editorHasFocus() const {
    return QApplication::focusWidget() == m_page->editor();
}

// Escape is offered in order to the search panel, then the grid's field panel (only while this
// page is current), then the completion list; true means one of them consumed it.
bool QueryWorkspacePage::handleEscape() {
    if (m_page->searchPanel()->isVisible()) {
        m_page->searchPanel()->hide();
        return true;
    }
    if (m_context.host.isCurrentPage(*this) && m_page->gridEditing().hideFieldPanel())
        return true;
    return m_completion->handleEscape();
}

// An empty string means closing needs no question; any entry in the main client's change log asks
// one.
std::string QueryWorkspacePage::closeQuestion() const {
    if (m_context.services.mainClient().editor().changeLog().empty())
        return {};
    return "The grid holds changes that were not applied to the database. Close Tessix Studio and drop "
           "them?";
}

void QueryWorkspacePage::debugRevealed() {
    m_page->gridEditing().showBatchEdit();
    if (editorHasFocus())
        showCompletionDebug(m_page->editor());
}

bool QueryWorkspacePage::isModified() const {
    return m_page->editor()->isModified();
}

// Order matters: history and grid editing follow the new project before QueryPages is pointed at
// its folder. projectLoading stays true only across loading the files, ensuring a first page and
// making a new page.
void QueryWorkspacePage::projectOpened(const OpenedProject& opened) {
    QueryPages& pages = m_page->pages();
    m_page->results()->setHistoryFile(opened.details.historyFile);
    m_page->gridEditing().projectOpened(opened.details);
    pages.setProject(projectFolder(opened.details), opened.details.projectId);
    pages.projectLoading = true;
    pages.loadEditorFiles();
    pages.ensureFirstPage();
    pages.newPage();
    pages.projectLoading = false;
    if (m_context.host.isCurrentPage(*this))
        m_page->editor()->setFocus();
    // A visible search panel would otherwise keep listing the previous project's pages.
    if (m_page->searchPanel()->isVisible())
        m_page->searchPanel()->refresh();
}

// Saving happens while the project is still open, before projectClosed clears the pages.
void QueryWorkspacePage::projectClosing() {
    saveCurrentPageAndUnlock();
}

void QueryWorkspacePage::projectClosed() {
    m_page->pages().closeProject();
    m_page->results()->setHistoryFile({});
    m_page->gridEditing().clear();
}

void QueryWorkspacePage::applicationActivated() {
    m_page->pages().reloadKeepingSelection();
}

void QueryWorkspacePage::demoProjectOpening(const QString& firstQuery) {
    // The project opens on the page that holds the editor's text, so the demo query becomes its page.
    m_page->editor()->setText(firstQuery);
    // Clearing the modified flag keeps the demo text from counting as a user change.
    m_page->editor()->setModified(false);
}

void QueryWorkspacePage::demoProjectOpened() {
    m_context.host.showPage(*this);
    // Collapses any selection to an empty one at the start before the query runs.
    m_page->editor()->selectOffsets(0, 0);
    m_page->bExecuteSqlClick();
}

// A single group: the main query.
std::vector<OwnedTaskGroup> QueryWorkspacePage::ownedTasks() {
    // The main query: the main please-wait panel shows while it runs, and its Cancel cancels it.
    return {{.groupId = "t0",
             .onCancel =
                 [this](AgentTable* request) {
                     // The cancel callback can receive no request; then there is nothing to report
                     // as cancelled.
                     if (request)
                         m_page->execution().onCancelled(*request);
                 },
             .cancelledByMainPanel = true}};
}

void QueryWorkspacePage::restoreSession(const PropertyHost& settings) {
    // The program shows the completion's debug panel from the start when asked to.
    if (m_context.services.commandLine().hasSwitch("debug_autocomplete"))
        showCompletionDebug(m_page->editor());
    // A stored height of zero or less keeps the page's own editor height.
    const double height = settings.number(kSplitterHeight);
    if (height > 0)
        m_page->setEditorHeight(int(height));
}

void QueryWorkspacePage::saveSession(PropertyHost& settings) {
    // The page file is saved first; the editor text is then stored as the session's last SQL as
    // well.
    saveCurrentPageAndUnlock();
    settings.setText(kLastSql, m_page->editor()->text().toStdString());
}

// Auto-save comes before the mutex is released, so the file is written while this instance still
// holds the lock.
void QueryWorkspacePage::saveCurrentPageAndUnlock() {
    QueryPages& pages = m_page->pages();
    pages.autoSaveCurrentEditor();
    pages.releaseEditorMutex();
}

SqlEditor* QueryWorkspacePage::queryEditor() const {
    return m_page->editor();
}

void QueryWorkspacePage::insertAtCaret(SqlEditor* editor, const QString& text, bool addCommas) {
    m_page->insertTextToMemo(editor, text, addCommas);
    // A null editor means the query editor. Only that target brings the Query page forward; every
    // target gets focus.
    SqlEditor* target = editor ? editor : m_page->editor();
    if (target == m_page->editor())
        m_context.host.showPage(*this);
    target->setFocus();
}

void QueryWorkspacePage::appendAndSelect(const std::vector<std::string>& lines) {
    SqlEditor* editor = m_page->editor();
    // The appended lines use the editor's own line-break style.
    const std::string eol = editor->eolMode() == QsciScintilla::EolWindows ? "\r\n" : "\n";
    const AppendedText appended = appendLinesToEditorText(editor->text().toStdString(), lines, eol);
    const QString text = QString::fromStdString(appended.text);
    // selectionStart is a UTF-8 byte offset; decoding that prefix gives the character offset
    // selectOffsets expects. Example: "é\n" is 3 bytes but 2 characters, so a start of 3 becomes
    // 2.
    const int start = int(QString::fromUtf8(appended.text.data(), qsizetype(appended.selectionStart)).size());
    editor->selectAll();
    editor->replaceSelectedText(text);
    // The selection runs from the first appended line to the end of the text.
    editor->selectOffsets(start, int(text.size()) - start);
}

void QueryWorkspacePage::openInNewPage(const QString& text) {
    m_context.host.showPage(*this);
    m_page->newPage();
    m_page->editor()->setText(text);
    // Marking the new page modified makes the inserted text count as an unsaved change.
    m_page->editor()->setModified(true);
}

void QueryWorkspacePage::appendStatementAndExecute(const QString& statement) {
    // The Query page is shown first so the statement runs where the user can see it.
    m_context.host.showPage(*this);
    m_page->appendStatementAndExecute(statement);
}

void QueryWorkspacePage::addCompletionTo(SqlEditor* editor) {
    m_completion->attach(editor);
    m_completionDebug->watch(editor);
}

QString QueryWorkspacePage::lastAnalysedWord() const {
    return QString::fromStdString(m_completion->analysis().word);
}

void QueryWorkspacePage::showCompletionDebug(SqlEditor* editor) {
    m_completionDebug->showFor(editor);
}

} // namespace tessix

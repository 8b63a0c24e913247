/*
 * Makes the object browser a page of the main window by wiring the object tree, the floating
 * objects panel, the DDL script panel and the object editor page to the project controller and to
 * the query, table-editor and completion pages, which are looked up in the page registry. Signals
 * from the tree and the objects panel go to handlers that open objects, copy scripts, run selects
 * or insert names at the caret of the SQL editor that last had the focus. Each browse command sets
 * the objects panel's filter, types and PickTarget before opening it, and closeObjectsPanel reads
 * that target to send the focus back. Project and schema callbacks rebuild the tree and the
 * objects list. A database chosen in the tree is switched only after a single-shot timer runs out.
 */
#include "ui/browser/browser_workspace_page.h"

#include "client/agent_table.h"
#include "project/project.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/project_window.h"
#include "project/schema_cache.h"
#include "protocol/agent_request.h"
#include "ui/browser/ddl_script_panel.h"
#include "ui/browser/object_editor_page.h"
#include "ui/browser/object_tree_panel.h"
#include "ui/browser/objects_panel.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/code_completion_access.h"
#include "ui/shell/page_registry.h"
#include "ui/shell/query_editor_access.h"
#include "ui/shell/table_editor_access.h"
#include "ui/shell/workspace_services.h"
#include "ui/widgets/icons.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/browser/name_filter.h"
#include "workspace/browser/object_filtering.h"
#include "workspace/browser/object_selects.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

namespace tessix {

namespace {

// The timer's delay. Starting a running QTimer restarts it, so if database A and then B are chosen
// within 100 ms, only the switch to B happens, because m_databaseToSwitch holds the last choice.
constexpr int kLateSwitchDatabaseMs = 100;

} // namespace

BrowserWorkspacePage::BrowserWorkspacePage(const PageContext& context)
    : m_context(context), m_editorPage(new ObjectEditorPage(context.services)),
      m_tree(new ObjectTreePanel([&services = context.services](const std::string& name) {
          // The tree's type lookup gives an empty string while no project is active, so the schema
          // cache is read only when a project is open.
          return services.projectActive() ? services.projectController().schemaCache().getObjectType(name)
                                          : std::string();
      })),
      m_objectsPanel(new ObjectsPanel(context.services, &context.window)),
      m_ddlPanel(new DdlScriptPanel(&context.window)), m_lateSwitchDatabase(new QTimer(m_tree)) {
    m_lateSwitchDatabase->setObjectName("TimerLateSwitchDatabase");
    m_lateSwitchDatabase->setSingleShot(true);
    m_lateSwitchDatabase->setInterval(kLateSwitchDatabaseMs);
    QObject::connect(m_lateSwitchDatabase, &QTimer::timeout, m_tree, [this] {
        m_context.services.projectController().switchDatabase(m_databaseToSwitch.toStdString());
    });
    QObject::connect(m_editorPage, &ObjectEditorPage::browseRequested, m_editorPage,
                     [this] { browseForObjectEditor(); });
    QObject::connect(m_ddlPanel, &DdlScriptPanel::refreshRequested, m_ddlPanel,
                     [this] { m_context.services.projectController().refreshSchemaCommand(); });
    // The editor a picked name goes into: the last of the query and object editors that had the focus.
    QObject::connect(qApp, &QApplication::focusChanged, m_tree, [this](QWidget*, QWidget* now) {
        // Only the object editor and the query page's editor are recorded. Focus moving anywhere
        // else keeps the previous target, and the QPointer becomes null if that editor is
        // destroyed.
        if (now == m_editorPage->editor() || (query() && now == query()->queryEditor()))
            m_insertTarget = static_cast<SqlEditor*>(now);
    });
    connectTree();
    connectObjectsPanel();
    buildActions();
    // Completion is attached only if a completion page is registered when this page is built;
    // otherwise the object editor gets none.
    if (CodeCompletionAccess* completion = m_context.pages.find<CodeCompletionAccess>())
        completion->addCompletionTo(m_editorPage->editor());
}

BrowserWorkspacePage::~BrowserWorkspacePage() {
    // The tree and the floating panels belong to the window, which outlives the page: they go now, so that
    // none of their signals reaches the page afterwards.
    delete m_tree;
    delete m_objectsPanel;
    delete m_ddlPanel;
}

QString BrowserWorkspacePage::id() const {
    return "editObject";
}

QString BrowserWorkspacePage::caption() const {
    return QObject::tr("Edit Object");
}

PageAction BrowserWorkspacePage::action() const {
    return {.objectName = "bShowEditObjectPage",
            .caption = QObject::tr(" Edit S.P."),
            .icon = themeIcon("accessories-text-editor", QStyle::SP_FileDialogDetailedView)};
}

QWidget* BrowserWorkspacePage::widget() const {
    return m_editorPage;
}

QWidget* BrowserWorkspacePage::sidePanel() const {
    return m_tree;
}

ShortcutHelp BrowserWorkspacePage::shortcutHelp() const {
    // The first group comes from the shortcuts of the window actions that buildActions creates;
    // the second is a fixed list for keys that the panels handle themselves.
    return {shortcutLines(m_windowActions),
            {shortcutLine({Qt::Key_Up, Qt::Key_Down},
                          QObject::tr("Move in the object list (\"Browse Database Objects\")")),
             shortcutLine({Qt::Key_Return}, QObject::tr("Open the chosen object")),
             shortcutLine({QKeySequence::Copy}, QObject::tr("Copy the chosen object's name")),
             shortcutLine({Qt::Key_Return}, QObject::tr("Open the object named in the object tree's filter")),
             shortcutLine({QKeySequence::Find}, QObject::tr("Find in the DDL script"))}};
}

QueryEditorAccess* BrowserWorkspacePage::query() const {
    // The query page is looked up on every call and may be absent, so each caller checks the
    // result for null before using it.
    return m_context.pages.find<QueryEditorAccess>();
}

TableEditorAccess* BrowserWorkspacePage::tableEditor() const {
    return m_context.pages.find<TableEditorAccess>();
}

void BrowserWorkspacePage::buildActions() {
    WorkspaceServices& services = m_context.services;
    // Each action is owned by the editor page and fires wherever the focus is in the window. Its
    // handler is connected with the editor page as the context, so the handler stops when that
    // page is deleted.
    auto action = [this](const char* objectName, const QString& text, QList<QKeySequence> keys,
                         auto handler) {
        auto* created = new QAction(text, m_editorPage);
        created->setObjectName(objectName);
        created->setShortcuts(keys);
        created->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(created, &QAction::triggered, m_editorPage, handler);
        return created;
    };
    QAction* browseSchemaAction = action("ActionBrowseSchemaF8", QObject::tr("Browse Schema"), {Qt::Key_F8},
                                         [this] { browseSchema(); });
    m_windowActions << browseSchemaAction;
    QAction* viewText = action("ActionViewDatabaseText", QObject::tr("View Database Text"), {},
                               [this] { showDatabaseText(); });
    m_windowActions << viewText;
    QAction* refreshSchema =
        action("ActionRefreshSchema", QObject::tr("Refresh Schema"), {QKeySequence("Shift+F8")}, [&services] {
            // Shift+F8 does nothing while no project is active, and the toolbar and menu refresh
            // items share this check because they trigger this action.
            if (services.projectActive())
                services.projectController().refreshSchemaCommand();
        });
    m_windowActions << refreshSchema;
    m_windowActions << action("ActionSaveObject", QObject::tr("Save s.p. on server "),
                              {QKeySequence("Ctrl+S")}, [this] {
                                  // Ctrl+S is window-wide, so it saves only when the object editor
                                  // has the focus and otherwise does nothing.
                                  if (QApplication::focusWidget() == m_editorPage->editor())
                                      m_editorPage->save();
                              });

    // Each entry opens the objects panel filtered to one group, for the SQL editor that has the
    // focus.
    const auto objectShortcut = [this, &action](const char* objectName, const QString& text,
                                                QList<QKeySequence> keys, ObjectGroup group) {
        m_windowActions << action(objectName, text, std::move(keys), [this, group] { browseForCode(group); });
    };
    objectShortcut("ActionCodeCompleteTables", QObject::tr("Type a table name (in an editor)"),
                   {QKeySequence("Ctrl+1"), QKeySequence("Ctrl+T")}, ObjectGroup::Tables);
    objectShortcut("ActionCodeCompleteViews", QObject::tr("Type a view name (in an editor)"),
                   {QKeySequence("Ctrl+2")}, ObjectGroup::Views);
    objectShortcut("ActionCodeCompleteSPs", QObject::tr("Type a stored procedure name (in an editor)"),
                   {QKeySequence("Ctrl+3")}, ObjectGroup::Procedures);

    // Unlike F8, the toolbar button does not set a target or a filter, so the panel opens with
    // whatever the last browse command left.
    QAction* browse = action("bBrowseSchema", QObject::tr(" Browse (F8)"), {}, [this] {
        if (!m_context.services.ensureProjectOpen())
            return;
        m_objectsPanel->rebuildNow();
        m_objectsPanel->open();
    });
    browse->setIcon(themeIcon("system-search", QStyle::SP_FileDialogContentsView));
    // The toolbar button and the menu item only trigger refreshSchema, so all three share its
    // project check.
    QAction* refreshCache = action("bRefreshCache", QObject::tr(" Refresh Cache"), {},
                                   [refreshSchema] { refreshSchema->trigger(); });
    refreshCache->setIcon(themeIcon("view-refresh", QStyle::SP_BrowserReload));
    QAction* refreshCacheItem = action("miRefreshCache", QObject::tr("Refresh Cache"), {},
                                       [refreshSchema] { refreshSchema->trigger(); });
    // viewText is listed in the window actions, the toolbar and the database menu, so one QAction
    // and one handler serve all three places.
    m_toolBarActions << browse << refreshCache << viewText;
    m_editMenuActions << refreshCacheItem;
    m_databaseMenuActions << browseSchemaAction << refreshSchema << viewText;
    // refreshEnabled turns these three on and off together with the objects panel's refresh.
    m_refreshActions << refreshSchema << refreshCache << refreshCacheItem;
}

void BrowserWorkspacePage::connectTree() {
    // A filter edit rebuilds the tree and keeps the current selection.
    QObject::connect(m_tree, &ObjectTreePanel::filterChanged, m_tree, [this] { showObjectsInTree(false); });
    QObject::connect(m_tree, &ObjectTreePanel::openRequested, m_tree,
                     [this](const QString& name) { openObjectForEditing(name); });
    QObject::connect(m_tree, &ObjectTreePanel::editRequested, m_tree,
                     [this](const QString& name) { openObjectForEditing(name); });
    QObject::connect(m_tree, &ObjectTreePanel::editInNewQueryRequested, m_tree, [this](const QString& name) {
        // objectScript runs before the query page is checked, so a missing DDL file still starts
        // generation even when there is no query page to open the script in.
        if (const std::optional<QString> script = objectScript(name); script && query())
            query()->openInNewPage(*script);
    });
    QObject::connect(m_tree, &ObjectTreePanel::scriptToClipboardRequested, m_tree,
                     [this](const QString& name) {
                         if (const std::optional<QString> script = objectScript(name))
                             QApplication::clipboard()->setText(*script);
                     });
    QObject::connect(m_tree, &ObjectTreePanel::selectTopRequested, m_tree,
                     [this](const QString& name, int rows) { selectFromObject(name, rows); });
    // rows of 0 asks selectFromObject for the count form rather than top N.
    QObject::connect(m_tree, &ObjectTreePanel::selectCountRequested, m_tree,
                     [this](const QString& name) { selectFromObject(name, 0); });
    QObject::connect(m_tree, &ObjectTreePanel::databaseChosen, m_tree,
                     [this](const QString& database) { chooseDatabase(database); });
}

void BrowserWorkspacePage::connectObjectsPanel() {
    QObject::connect(m_objectsPanel, &ObjectsPanel::objectChosen, m_objectsPanel,
                     [this](const QString& name, PickTarget target) {
                         if (target == PickTarget::EditObject) {
                             // The page is shown before the fetch, so the loaded object appears on
                             // the visible page.
                             m_context.host.showPage(*this);
                             m_editorPage->fetchObject(name);
                             return;
                         }
                         // With no table editor page, an EditTable pick falls through and matches
                         // none of the following branches, so nothing happens.
                         if (target == PickTarget::EditTable && tableEditor()) {
                             tableEditor()->openTableEditor(name);
                             return;
                         }
                         // The name goes to the editor recorded by focusChanged or browseForCode,
                         // not to whichever widget has the focus now.
                         if (target == PickTarget::Code && query())
                             query()->insertAtCaret(m_insertTarget, name, true);
                     });
    QObject::connect(m_objectsPanel, &ObjectsPanel::fieldChosen, m_objectsPanel,
                     [this](const QString& text, PickTarget target) {
                         if (target == PickTarget::Code && query())
                             query()->insertAtCaret(m_insertTarget, text, true);
                     });
    QObject::connect(m_objectsPanel, &ObjectsPanel::editRequested, m_objectsPanel,
                     [this](const QString& name) { openObjectForEditing(name); });
    QObject::connect(m_objectsPanel, &ObjectsPanel::refreshRequested, m_objectsPanel,
                     [this] { m_context.services.projectController().refreshSchemaCommand(); });
    QObject::connect(m_objectsPanel, &ObjectsPanel::appendToEditorRequested, m_objectsPanel,
                     [this](const std::vector<std::string>& lines) {
                         if (query())
                             query()->appendAndSelect(lines);
                     });
    QObject::connect(m_objectsPanel, &ObjectsPanel::closed, m_objectsPanel, [this] { closeObjectsPanel(); });
}

void BrowserWorkspacePage::yieldWindowKeys(const QList<QKeySequence>& keys) {
    // The same keys are passed to each of the page's three editors: the object editor, the objects
    // panel's text editor and the DDL viewer.
    m_editorPage->editor()->yieldKeys(keys);
    m_objectsPanel->textEditor()->yieldKeys(keys);
    m_ddlPanel->editor()->yieldKeys(keys);
}

void BrowserWorkspacePage::activated() {
    m_editorPage->editor()->setFocus();
}

void BrowserWorkspacePage::debugRevealed() {
    // The completion debug view is shown only when the object editor has the focus and a
    // completion page exists.
    if (!editorHasFocus())
        return;
    if (CodeCompletionAccess* completion = m_context.pages.find<CodeCompletionAccess>())
        completion->showCompletionDebug(m_editorPage->editor());
}

bool BrowserWorkspacePage::editorHasFocus() const {
    return QApplication::focusWidget() == m_editorPage->editor();
}

bool BrowserWorkspacePage::handleEscape() {
    // Each press closes one panel, the objects panel first. If both are open, the DDL panel needs
    // a second Escape. Returning true tells the caller that the key was used.
    if (m_objectsPanel->isVisible()) {
        m_objectsPanel->hide();
        // The panel is hidden before closeObjectsPanel runs, so the focus it restores is not taken
        // back by the panel.
        closeObjectsPanel();
        return true;
    }
    if (m_ddlPanel->isVisible()) {
        m_ddlPanel->closePanel();
        return true;
    }
    return false;
}

bool BrowserWorkspacePage::isModified() const {
    return m_editorPage->editor()->isModified();
}

void BrowserWorkspacePage::projectOpened(const OpenedProject& opened) {
    m_editorPage->projectOpened(opened.details.projectId, opened.details.databaseId,
                                projectFolder(opened.details), opened.details.spHistoryFile);
    // true clears the tree's selection, so nothing selected before the project opened is carried
    // over.
    showObjectsInTree(true);
    m_objectsPanel->showObjects();
}

void BrowserWorkspacePage::projectClosing() {
    // The editor's lock is released while the project is still open. projectClosed then resets the
    // editor.
    m_editorPage->releaseLock();
}

void BrowserWorkspacePage::projectClosed() {
    m_editorPage->projectClosed();
    showObjectsInTree(true);
    m_objectsPanel->showObjects();
    // Closing the panel also empties its text, so the closed project's script is not kept.
    m_ddlPanel->closePanel();
}

void BrowserWorkspacePage::schemaRefreshed() {
    m_objectsPanel->showObjects();
    // After a schema refresh, the tree keeps its selection if that is possible.
    showObjectsInTree(false);
}

void BrowserWorkspacePage::refreshEnabled(bool enabled) {
    m_objectsPanel->setRefreshEnabled(enabled);
    for (QAction* each : m_refreshActions)
        each->setEnabled(enabled);
}

void BrowserWorkspacePage::databasesShown(const std::vector<std::string>& databases,
                                          const std::string& current) {
    m_tree->setDatabases(databases, current);
}

void BrowserWorkspacePage::ddlGenerationFinished(const DdlGenerationResult& result) {
    if (result.kind == DdlGenerationResult::Kind::Written)
        m_ddlPanel->reload();
}

std::vector<OwnedTaskGroup> BrowserWorkspacePage::ownedTasks() {
    return {{.groupId = "th", .onCancel = [this](AgentTable* request) {
                 // A cancel with no request is ignored; otherwise the editor page learns that its
                 // fetch was cancelled.
                 if (request)
                     m_editorPage->fetchCancelled(*request);
             }}};
}

void BrowserWorkspacePage::showObjectsInTree(bool forceNoSelection) {
    WorkspaceServices& services = m_context.services;
    ProjectController& project = services.projectController();
    const std::vector<DatabaseObject>& objects = project.schemaCache().objects();
    std::function<std::string(const std::string&)> scriptOf;
    // Script matching is used only when the objects panel's searchText option is on. Then each
    // name's DDL is fetched so that the filter can match the script text; otherwise scriptOf stays
    // an empty function.
    if (m_objectsPanel->searchText())
        scriptOf = [&project](const std::string& name) { return project.getObjectDdl(name); };
    int emptyNames = 0;
    const std::vector<std::uint32_t> passing =
        filterObjects(objects, NameFilter(m_tree->filterText().toStdString()), scriptOf, &emptyNames);
    // filterObjects gives the indices of the passing objects and counts the empty names it met.
    // Any count above zero raises a single alert, not one per name.
    if (emptyNames > 0)
        services.showAlert(QObject::tr("empty table name"));
    m_tree->showObjects(objects, passing, forceNoSelection);
}

void BrowserWorkspacePage::openObjectForEditing(const QString& name) {
    WorkspaceServices& services = m_context.services;
    if (!services.projectActive())
        return;
    const std::string type = services.projectController().schemaCache().getObjectType(name.toStdString());
    // A type of "T" with no table editor page returns without showing this page.
    if (type == "T") {
        if (tableEditor())
            tableEditor()->openTableEditor(name);
        return;
    }
    // Any other type code, including the empty one for a name not in the cache, is ignored.
    if (type != "V" && type != "SP" && type != "FN" && type != "TR")
        return;
    m_context.host.showPage(*this);
    m_editorPage->fetchObject(name);
}

void BrowserWorkspacePage::browseSchema() {
    if (!m_context.services.ensureProjectOpen())
        return;
    // Which panel F8 opens depends on the focus, checked in this order: the object name box, then
    // the table editor's browse target, and otherwise code insertion.
    if (QApplication::focusWidget() == m_editorPage->nameBox()->lineEdit()) {
        browseForObjectEditor();
        return;
    }
    if (tableEditor() && tableEditor()->isBrowseTarget()) {
        browseForTableEditor();
        return;
    }
    const CodeCompletionAccess* completion = m_context.pages.find<CodeCompletionAccess>();
    // The filter starts from the last word the completion analysed, or is empty when there is no
    // completion page. The insert target stays as focusChanged last set it.
    m_objectsPanel->setFilterText(completion ? completion->lastAnalysedWord() : QString());
    openObjectsPanel(PickTarget::Code);
}

void BrowserWorkspacePage::browseForCode(ObjectGroup group) {
    // The focused widget must be a SqlEditor; in any other widget, or with no project, the
    // shortcut does nothing.
    auto* editor = qobject_cast<SqlEditor*>(QApplication::focusWidget());
    if (!m_context.services.projectActive() || !editor)
        return;
    m_insertTarget = editor;
    // Exactly one flag is true for each group, so the panel lists a single kind of object.
    m_objectsPanel->setTypes(group == ObjectGroup::Tables, group == ObjectGroup::Views,
                             group == ObjectGroup::Procedures, group == ObjectGroup::Triggers);
    // The list is rebuilt keeping the selected object when it is still listed.
    openObjectsPanel(PickTarget::Code);
}

void BrowserWorkspacePage::browseForObjectEditor() {
    if (!m_context.services.ensureProjectOpen())
        return;
    m_objectsPanel->setFilterText(m_editorPage->nameBox()->currentText());
    // Every kind except tables, because tables are opened through the table editor.
    m_objectsPanel->setTypes(false, true, true, true);
    openObjectsPanel(PickTarget::EditObject);
}

void BrowserWorkspacePage::browseForTableEditor() {
    if (!m_context.services.ensureProjectOpen() || !tableEditor())
        return;
    m_objectsPanel->setFilterText(tableEditor()->typedTableName());
    m_objectsPanel->setTypes(true, false, false, false);
    openObjectsPanel(PickTarget::EditTable);
}

void BrowserWorkspacePage::openObjectsPanel(PickTarget target) {
    // The target is set before the rebuild and the opening, because closeObjectsPanel later reads
    // target() to decide where the focus goes.
    m_objectsPanel->setTarget(target);
    m_objectsPanel->rebuildNow();
    m_objectsPanel->open();
}

void BrowserWorkspacePage::closeObjectsPanel() {
    if (m_objectsPanel->target() == PickTarget::EditObject) {
        m_context.host.showPage(*this);
        m_editorPage->nameBox()->setFocus();
        return;
    }
    if (m_objectsPanel->target() == PickTarget::EditTable && tableEditor()) {
        tableEditor()->focusTableName();
        return;
    }
    // For code insertion, the focus goes back only if the recorded editor still exists and is
    // visible.
    if (m_objectsPanel->target() == PickTarget::Code && m_insertTarget && m_insertTarget->isVisible())
        m_insertTarget->setFocus();
}

void BrowserWorkspacePage::showDatabaseText() {
    WorkspaceServices& services = m_context.services;
    if (!services.ensureProjectOpen())
        return;
    const std::string& ddlFile = services.projectController().currentDetails.ddlFn;
    // A missing DDL file starts generation, and the panel still opens on the path. reload then
    // shows empty text until ddlGenerationFinished reports Written and reloads it.
    if (!std::filesystem::exists(ddlFile))
        services.projectController().generateDdl();
    m_ddlPanel->showFile(ddlFile);
    const QString selected = m_tree->selectedText();
    // The panel jumps to the tree's selected object. If its header is not in the text yet,
    // goToObject finds nothing and the view stays at the top.
    if (!selected.isEmpty())
        m_ddlPanel->goToObject(selected);
}

std::optional<QString> BrowserWorkspacePage::objectScript(const QString& name) {
    ProjectController& project = m_context.services.projectController();
    // Without the DDL file, the user gets a message, generation starts, and the empty optional
    // makes both callers do nothing.
    if (!std::filesystem::exists(project.currentDetails.ddlFn)) {
        m_context.services.reporter().showInfo(
            "Database cache has not been initialized. Please try again later");
        project.generateDdl();
        return std::nullopt;
    }
    return QString::fromStdString(project.getObjectScript(name.toStdString(), true));
}

void BrowserWorkspacePage::selectFromObject(const QString& name, int rows) {
    WorkspaceServices& services = m_context.services;
    ProjectController& project = services.projectController();
    // Names that the cache does not know as a table or view, or a missing query page, end the call
    // before any statement is built.
    if (project.schemaCache().findTableOrView(name.toStdString()) < 0 || !query())
        return;
    const Project* open = project.projects().currentProject();
    // A PHP project takes priority. Otherwise the dialect is chosen by the main client's
    // connection string: Sqlite when usesCompactPage accepts it, SqlServer when it does not.
    const SelectDialect dialect = open && open->isPhp() ? SelectDialect::Php
                                  : usesCompactPage(services.mainClient().settings().mssqlConnectionString)
                                      ? SelectDialect::Sqlite
                                      : SelectDialect::SqlServer;
    std::string statement;
    try {
        // objectSelectStatement may throw; its message is reported and nothing is run.
        statement = objectSelectStatement(name.toStdString(), rows, dialect);
    } catch (const std::exception& error) {
        services.reporter().showError(error.what());
        return;
    }
    query()->appendStatementAndExecute(QString::fromStdString(statement));
}

void BrowserWorkspacePage::chooseDatabase(const QString& database) {
    WorkspaceServices& services = m_context.services;
    if (!services.projectActive())
        return;
    const Project* open = services.projectController().projects().currentProject();
    // Choosing the project's current default database does nothing, and the comparison ignores
    // case, so "Sales" and "SALES" count as the same.
    if (!open || database.compare(QString::fromStdString(open->defaultDatabase), Qt::CaseInsensitive) == 0)
        return;
    m_databaseToSwitch = database;
    // Only the name is stored here; the timer's timeout makes the switch.
    m_lateSwitchDatabase->start();
}

} // namespace tessix

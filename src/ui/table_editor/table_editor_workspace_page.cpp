/*
 * Hosts one table-structure editor per open table: the editors sit in a tab widget, and a list
 * beside it mirrors the tabs one to one by index. Requests come in through the name box, the Edit
 * and New buttons, Ctrl+E or openTableEditor. editTypedTable checks the project, the name and the
 * schema cache, reuses an open editor, or takes a named lock and adds a new editor. addEditor
 * wires each editor's caption, close and rename signals, and removeEditor takes the tab and list
 * item off at the same index. Project open and close close every editor, and the project id is
 * kept for the lock names.
 */
#include "ui/table_editor/table_editor_workspace_page.h"

#include "project/named_lock.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/project_window.h"
#include "project/schema_cache.h"
#include "project/schema_names.h"
#include "ui/shell/backup_state_access.h"
#include "ui/shell/object_browse_access.h"
#include "ui/shell/page_registry.h"
#include "ui/shell/workspace_services.h"
#include "ui/table_editor/table_structure_editor.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/icons.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/utf8.h"
#include "workspace/browser/object_text.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tessix {

TableEditorWorkspacePage::TableEditorWorkspacePage(const PageContext& context)
    : m_context(context), m_page(new QWidget), m_tableName(new QLineEdit(m_page)),
      m_browse(new QPushButton("...", m_page)), m_tabList(new QListWidget(m_page)),
      m_tabs(new QTabWidget(m_page)) {
    m_page->setObjectName("tsEditTable");
    m_tableName->setObjectName("edTableToEdit111");
    m_tableName->setPlaceholderText(
        QObject::tr("Type a table name and press Enter, or pick one with \"...\""));
    // Enter and the Edit button take the same path.
    QObject::connect(m_tableName, &QLineEdit::returnPressed, m_page, [this] { editTypedTable(); });
    m_browse->setObjectName("bBrowseTables");
    m_browse->setToolTip(QObject::tr("Browse tables"));
    QObject::connect(m_browse, &QPushButton::clicked, m_page, [this] {
        // Does nothing when no registered page offers table browsing.
        if (auto* browser = m_context.pages.find<ObjectBrowseAccess>())
            browser->browseForTableEditor();
    });
    auto* edit = new QPushButton(QObject::tr("Edit Table"), m_page);
    edit->setObjectName("bEditTable");
    QObject::connect(edit, &QPushButton::clicked, m_page, [this] { editTypedTable(); });
    auto* create = new QPushButton(QObject::tr("New table"), m_page);
    create->setObjectName("bNewTable");
    QObject::connect(create, &QPushButton::clicked, m_page, [this] { newTable(); });

    m_tabs->setObjectName("pcTableEditors");
    m_tabList->setObjectName("tvTableEditors");
    // Wide enough for a usual table name beside the editors' own minimum width.
    m_tabList->setMinimumWidth(m_tabList->fontMetrics().horizontalAdvance("OrderLines") + 24);
    QObject::connect(m_tabList, &QListWidget::currentRowChanged, m_tabs, [this](int row) {
        // An emptied list reports row -1, which is not passed on.
        if (row >= 0)
            m_tabs->setCurrentIndex(row);
    });
    // Together with the connection above, this keeps list and tabs in step both ways. Setting an
    // index that is already current emits no second change, so the echo stops there.
    QObject::connect(m_tabs, &QTabWidget::currentChanged, m_tabList,
                     [this](int index) { m_tabList->setCurrentRow(index); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QObject::tr("Table name:"), m_page));
    bar->addWidget(m_tableName, 1);
    bar->addWidget(m_browse);
    bar->addWidget(edit);
    bar->addWidget(create);
    auto* splitter = new QSplitter(Qt::Horizontal, m_page);
    splitter->addWidget(m_tabList);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(1, 1);
    // Initial split; after that, the stretch factor gives any extra width to the tabs.
    splitter->setSizes({120, 880});
    auto* layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    auto* editTable = new QAction(QObject::tr("Edit Table"), m_page);
    editTable->setObjectName("Action_EditTable");
    editTable->setShortcut(QKeySequence("Ctrl+E"));
    // Window-wide, so Ctrl+E reaches the name box from any page.
    editTable->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(editTable, &QAction::triggered, m_page, [this] {
        if (m_context.services.projectActive())
            focusTableName();
    });
    m_windowActions << editTable;
}

TableEditorWorkspacePage::~TableEditorWorkspacePage() = default;

QString TableEditorWorkspacePage::id() const {
    return "editTable";
}

QString TableEditorWorkspacePage::caption() const {
    return QObject::tr("Edit Table");
}

PageAction TableEditorWorkspacePage::action() const {
    return {.objectName = "bShowEditTablePage",
            .caption = QObject::tr(" Edit Table"),
            .icon = themeIcon("x-office-spreadsheet", QStyle::SP_FileDialogListView)};
}

QWidget* TableEditorWorkspacePage::widget() const {
    return m_page;
}

void TableEditorWorkspacePage::activated() {
    // With no editor open, the name box is the only useful place for the focus.
    if (m_editors.empty())
        m_tableName->setFocus();
}

bool TableEditorWorkspacePage::handleEscape() {
    TableStructureEditor* editor = currentEditor();
    if (!editor || !editor->namePanel()->isVisible())
        return false;
    editor->namePanel()->hide();
    // Hiding alone emits nothing, so closed is emitted here as well, so that those listening on
    // the panel learn it closed.
    emit editor->namePanel()->closed();
    return true;
}

void TableEditorWorkspacePage::projectOpened(const OpenedProject& opened) {
    // Editors of the previous project go first, before the project id their locks were named with
    // changes.
    closeAllEditors();
    m_projectId = opened.details.projectId;
}

void TableEditorWorkspacePage::projectClosed() {
    closeAllEditors();
    m_projectId.clear();
}

void TableEditorWorkspacePage::schemaRefreshed() {
    // Each editor shows the key again from the replaced cache.
    for (TableStructureEditor* editor : m_editors)
        editor->showCachedKey();
}

std::vector<OwnedTaskGroup> TableEditorWorkspacePage::ownedTasks() {
    // Cancels in task group "t6" reach here. A null request is ignored, and any other is passed to
    // every editor.
    return {{.groupId = "t6", .onCancel = [this](AgentTable* request) {
                 if (!request)
                     return;
                 for (TableStructureEditor* editor : m_editors)
                     editor->loadCancelled(*request);
             }}};
}

void TableEditorWorkspacePage::openTableEditor(const QString& name) {
    // Shows the page first, then opens the named table exactly as if it had been typed.
    m_context.host.showPage(*this);
    m_tableName->setText(name);
    editTypedTable();
}

void TableEditorWorkspacePage::focusTableName() {
    m_context.host.showPage(*this);
    m_tableName->setFocus();
    m_tableName->selectAll();
}

QString TableEditorWorkspacePage::typedTableName() const {
    return m_tableName->text();
}

bool TableEditorWorkspacePage::isBrowseTarget() const {
    // True when the name box has the focus or this page is the current one.
    return QApplication::focusWidget() == m_tableName || m_context.host.isCurrentPage(*this);
}

TableStructureEditor* TableEditorWorkspacePage::currentEditor() const {
    // Null when there is no tab.
    return qobject_cast<TableStructureEditor*>(m_tabs->currentWidget());
}

TableStructureEditor* TableEditorWorkspacePage::editorOf(const QString& name) const {
    // Names are compared after stripBrackets and lower-casing, so two spellings that differ only
    // in case find the same editor.
    const std::string wanted = toLowerUtf8(stripBrackets(name.toStdString()));
    const auto found =
        std::find_if(m_editors.begin(), m_editors.end(), [&wanted](const TableStructureEditor* editor) {
            return toLowerUtf8(stripBrackets(editor->editingTable().toStdString())) == wanted;
        });
    return found == m_editors.end() ? nullptr : *found;
}

void TableEditorWorkspacePage::editTypedTable() {
    WorkspaceServices& services = m_context.services;
    // May open the project dialog; nothing happens if no project is open afterwards.
    if (!services.ensureProjectOpen())
        return;
    const std::string name = trim(m_tableName->text().toStdString());
    if (!isValidObjectName(name)) {
        services.reporter().showInfo("Invalid table name");
        return;
    }
    // A negative index means the schema cache has no table or view by that name.
    if (services.projectController().schemaCache().findTableOrView(name) < 0) {
        services.showAlert(QObject::tr("No such Table or View"));
        return;
    }
    // A table already open is brought to the front, and no second lock is taken.
    if (TableStructureEditor* open = editorOf(QString::fromStdString(name))) {
        m_tabs->setCurrentWidget(open);
        return;
    }
    // The lock stays with the editor for as long as it edits the table.
    std::unique_ptr<NamedLock> lock = tryLock(name);
    if (!lock) {
        services.reporter().showInfo("Object is already open in another Tessix instance");
        return;
    }
    auto* editor = new TableStructureEditor(services);
    editor->holdLock(std::move(lock));
    addEditor(editor, QString::fromStdString(name));
    editor->editTable(QString::fromStdString(name));
}

std::unique_ptr<NamedLock> TableEditorWorkspacePage::tryLock(const std::string& table) const {
    // The lock name is built from the project id and the table name without brackets.
    return NamedLock::tryAcquire(lockNameOf(objectLockName(m_projectId, stripBrackets(table))));
}

// A new table takes no lock, since it has no name yet. Returns null when no project is open.
TableStructureEditor* TableEditorWorkspacePage::newTable() {
    if (!m_context.services.ensureProjectOpen())
        return nullptr;
    m_context.host.showPage(*this);
    auto* editor = new TableStructureEditor(m_context.services);
    addEditor(editor, kNewTableCaption);
    editor->editNewTable();
    return editor;
}

void TableEditorWorkspacePage::addEditor(TableStructureEditor* editor, const QString& caption) {
    m_editors.push_back(editor);
    // The check answers true only when a different editor already has that name open.
    editor->setOpenNameCheck([this, editor](std::string_view name) {
        const TableStructureEditor* other = editorOf(QString::fromStdString(std::string(name)));
        return other && other != editor;
    });
    QObject::connect(editor, &TableStructureEditor::captionChanged, m_tabs,
                     [this, editor](const QString& text) {
                         // The tab and the list item share an index, because both are added and
                         // removed together.
                         const int index = m_tabs->indexOf(editor);
                         m_tabs->setTabText(index, text);
                         m_tabList->item(index)->setText(text);
                     });
    QObject::connect(editor, &TableStructureEditor::closeRequested, m_tabs,
                     [this, editor] { removeEditor(editor); });
    // The lock follows the table to its new name, so another copy cannot open it under that name; the
    // stored backup state follows too.
    QObject::connect(editor, &TableStructureEditor::tableRenamed, m_tabs,
                     [this, editor](const QString& oldName, const QString& name) {
                         // If the lock on the new name cannot be taken, the editor keeps the lock
                         // it already holds.
                         if (std::unique_ptr<NamedLock> lock = tryLock(name.toStdString()))
                             editor->holdLock(std::move(lock));
                         if (auto* backup = m_context.pages.find<BackupStateAccess>())
                             backup->renameTable(oldName, name);
                     });
    QObject::connect(editor, &TableStructureEditor::fieldRenamed, m_tabs,
                     [this](const QString& table, const QString& oldField, const QString& newField) {
                         if (auto* backup = m_context.pages.find<BackupStateAccess>())
                             backup->renameField(table, oldField, newField);
                     });
    // The list item comes before the tab: adding the first tab makes it current, and the sync
    // handler then selects that row, which must already exist.
    m_tabList->addItem(caption);
    m_tabs->setCurrentIndex(m_tabs->addTab(editor, caption));
}

void TableEditorWorkspacePage::removeEditor(TableStructureEditor* editor) {
    const auto found = std::find(m_editors.begin(), m_editors.end(), editor);
    // An editor that is not in the list, or was already removed, is ignored.
    if (found == m_editors.end())
        return;
    m_editors.erase(found);
    const int index = m_tabs->indexOf(editor);
    m_tabs->removeTab(index);
    // takeItem only detaches the item, so it is deleted here.
    delete m_tabList->takeItem(index);
    // The editor may be the sender of the close that got here.
    editor->deleteLater();
}

void TableEditorWorkspacePage::closeAllEditors() {
    // Loops over a copy, because closing an editor can reach removeEditor, which erases from
    // m_editors during the loop.
    const std::vector<TableStructureEditor*> open = m_editors;
    for (TableStructureEditor* editor : open)
        editor->closeEditor();
}

} // namespace tessix

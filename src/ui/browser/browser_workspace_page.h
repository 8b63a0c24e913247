#pragma once

#include "ui/shell/object_browse_access.h"
#include "ui/shell/workspace_page.h"
#include "workspace/browser/object_kinds.h"

#include <QPointer>

class QTimer;

namespace tessix {

class DdlScriptPanel;
class ObjectEditorPage;
class ObjectTreePanel;
class ObjectsPanel;
class QueryEditorAccess;
class TableEditorAccess;
class SqlEditor;
enum class PickTarget;

// The object browser as a page of the main window: the Edit Object page, the object tree beside every page,
// the objects panel (F8), the "DDL Script" panel, the refresh commands and the databases box.
class BrowserWorkspacePage : public WorkspacePage, public ObjectBrowseAccess {
public:
    explicit BrowserWorkspacePage(const PageContext& context);
    ~BrowserWorkspacePage() override;

    QString id() const override;
    QString caption() const override;
    PageAction action() const override;
    QWidget* widget() const override;
    QWidget* sidePanel() const override;
    QList<QAction*> windowActions() const override { return m_windowActions; }
    ShortcutHelp shortcutHelp() const override;
    QList<QAction*> toolBarActions() const override { return m_toolBarActions; }
    QList<QAction*> editMenuActions() const override { return m_editMenuActions; }
    QList<QAction*> databaseMenuActions() const override { return m_databaseMenuActions; }
    void yieldWindowKeys(const QList<QKeySequence>& keys) override;
    void activated() override;
    bool editorHasFocus() const override;
    void debugRevealed() override;
    bool handleEscape() override;
    bool isModified() const override;

    void projectOpened(const OpenedProject& opened) override;
    void projectClosing() override;
    void projectClosed() override;
    void schemaRefreshed() override;
    void refreshEnabled(bool enabled) override;
    void databasesShown(const std::vector<std::string>& databases, const std::string& current) override;
    void ddlGenerationFinished(const DdlGenerationResult& result) override;
    std::vector<OwnedTaskGroup> ownedTasks() override;

    ObjectTreePanel& tree() const { return *m_tree; }
    ObjectsPanel& objectsPanel() const { return *m_objectsPanel; }
    ObjectEditorPage& editorPage() const { return *m_editorPage; }
    DdlScriptPanel& ddlPanel() const { return *m_ddlPanel; }

    // Rebuilds the object tree from the cache; the selection is kept unless `forceNoSelection`.
    void showObjectsInTree(bool forceNoSelection);
    // A table goes to the table editor, another object to the Edit Object page; nothing for other names.
    void openObjectForEditing(const QString& name);
    // F8: the objects panel, by what has the focus.
    void browseSchema();
    // Ctrl+1 (or Ctrl+T), Ctrl+2, Ctrl+3 in a SQL editor: the objects panel showing only tables, views or
    // procedures; the picked name goes to that editor's caret.
    void browseForCode(ObjectGroup group);
    // The browse button beside the object name box.
    void browseForObjectEditor();
    void browseForTableEditor() override;
    // "View Database Text".
    void showDatabaseText();

private:
    void buildActions();
    void connectTree();
    void connectObjectsPanel();
    QueryEditorAccess* query() const;
    TableEditorAccess* tableEditor() const;
    void openObjectsPanel(PickTarget target);
    void closeObjectsPanel();
    // The object's script for "Edit in new query window" / the clipboard; empty (with the message and a
    // generation of the database text) when the project has no DDL file yet.
    std::optional<QString> objectScript(const QString& name);
    // "Select/Edit top N" (`rows` 0: "Select count(*)") on a cached table or view, run in the query editor.
    void selectFromObject(const QString& name, int rows);
    void chooseDatabase(const QString& database);

    PageContext m_context;
    ObjectEditorPage* m_editorPage;
    ObjectTreePanel* m_tree;
    ObjectsPanel* m_objectsPanel;
    DdlScriptPanel* m_ddlPanel;
    QTimer* m_lateSwitchDatabase;
    QString m_databaseToSwitch;
    QPointer<SqlEditor> m_insertTarget;
    QList<QAction*> m_windowActions;
    QList<QAction*> m_toolBarActions;
    QList<QAction*> m_editMenuActions;
    QList<QAction*> m_databaseMenuActions;
    QList<QAction*> m_refreshActions;
};

} // namespace tessix

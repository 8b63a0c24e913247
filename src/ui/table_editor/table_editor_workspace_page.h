#pragma once

#include "ui/shell/table_editor_access.h"
#include "ui/shell/workspace_page.h"

#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace tessix {

class NamedLock;
class TableStructureEditor;

// The "Edit Table" page: the "Table name:" edit with its browse, "Edit Table" and "New table" buttons, and
// one table editor per tab of `pcTableEditors`, with a list beside the tabs to move between them.
class TableEditorWorkspacePage : public WorkspacePage, public TableEditorAccess {
public:
    explicit TableEditorWorkspacePage(const PageContext& context);
    ~TableEditorWorkspacePage() override;

    QString id() const override;
    QString caption() const override;
    PageAction action() const override;
    QWidget* widget() const override;
    QList<QAction*> windowActions() const override { return m_windowActions; }
    void activated() override;
    bool handleEscape() override;
    void projectOpened(const OpenedProject& opened) override;
    void projectClosed() override;
    void schemaRefreshed() override;
    std::vector<OwnedTaskGroup> ownedTasks() override;

    void openTableEditor(const QString& name) override;
    void focusTableName() override;
    QString typedTableName() const override;
    bool isBrowseTarget() const override;

    // "Edit Table" (and Enter in the name edit): the editor of the typed table.
    void editTypedTable();
    // "New table": an editor of an unsaved table.
    TableStructureEditor* newTable();
    // The open editors, in the order of their tabs.
    const std::vector<TableStructureEditor*>& editors() const { return m_editors; }
    TableStructureEditor* currentEditor() const;
    QLineEdit* tableNameEdit() const { return m_tableName; }
    QTabWidget* tabs() const { return m_tabs; }

private:
    void addEditor(TableStructureEditor* editor, const QString& caption);
    void removeEditor(TableStructureEditor* editor);
    void closeAllEditors();
    // The editor whose tab edits this table (brackets and case ignored); null when none.
    TableStructureEditor* editorOf(const QString& name) const;
    // The lock that keeps other running copies from editing this table of the project; null when one has it.
    std::unique_ptr<NamedLock> tryLock(const std::string& table) const;

    PageContext m_context;
    QWidget* m_page;
    QLineEdit* m_tableName;
    QPushButton* m_browse;
    QListWidget* m_tabList;
    QTabWidget* m_tabs;
    std::vector<TableStructureEditor*> m_editors;
    std::string m_projectId;
    QList<QAction*> m_windowActions;
};

} // namespace tessix

#pragma once

#include "workspace/table_editor/table_scripts.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tessix {

class AgentTable;
class CaptionPanel;
class FieldRows;
class NamedLock;
class PleaseWaitPanel;
class WorkspaceServices;
struct RequestOutcome;

// The caption of an editor whose table is not saved yet.
inline constexpr const char* kNewTableCaption = "<new table>";

// The editor of one table (or view), shown as a tab of the Edit Table page: its columns as rows, the field
// tabs, the keys and the "Table Changes" box. Every change is first written into that box, confirmed by the
// user and only then sent to the agent; a change that went through refreshes the schema cache and reloads
// the definition.
class TableStructureEditor : public QWidget {
    Q_OBJECT
public:
    explicit TableStructureEditor(WorkspaceServices& services, QWidget* parent = nullptr);
    ~TableStructureEditor() override;

    // Edits this table: its name without enclosing brackets becomes the editing name, its definition loads.
    void editTable(const QString& name);
    // An unsaved new table with empty rows.
    void editNewTable();
    // Loads the definition on a request worker ("Refresh"); nothing while a load runs.
    void load();
    // "Save": the name panel for an unnamed new table, else the new table or the added columns.
    void save();
    // "Execute SQL": asks, then sends the box's script; true when the agent ran it.
    bool executeChanges();
    // "x": cancels a running load, releases the lock and asks the page to remove the tab (closeRequested).
    void closeEditor();
    // The load's cancel from the task list.
    void loadCancelled(AgentTable& request);
    // Shows the key of the cached schema in the key edit.
    void showCachedKey();

    // The lock that keeps other running copies from editing the same table (released on close).
    void holdLock(std::unique_ptr<NamedLock> lock);
    // Tells whether another tab edits this name (for a new table's name).
    void setOpenNameCheck(std::function<bool(std::string_view)> isOpen) { m_isNameOpen = std::move(isOpen); }

    QString editingTable() const { return m_editingTable; }
    bool isNewTable() const { return m_isNewTable; }
    bool isView() const { return m_isView; }
    bool isLoading() const { return m_loadRequest != nullptr; }
    bool isClosed() const { return m_closed; }
    const std::shared_ptr<AgentTable>& loadRequest() const { return m_loadRequest; }
    const std::string& lastSchemaLine() const { return m_lastSchemaLine; }

    FieldRows* rows() const { return m_rows; }
    QPlainTextEdit* changesBox() const { return m_changes; }
    QLabel* viewNotice() const { return m_viewNotice; }
    QTabWidget* fieldTabs() const { return m_fieldTabs; }
    CaptionPanel* namePanel() const { return m_namePanel; }
    QLineEdit* namePanelEdit() const { return m_newName; }
    PleaseWaitPanel* pleaseWait() const { return m_pleaseWait; }

signals:
    // The editing name changed (the tab caption follows).
    void captionChanged(const QString& caption);
    // The close button was used: the page removes the tab.
    void closeRequested();
    // The table was renamed on the server (the editor shows the new name already).
    void tableRenamed(const QString& oldName, const QString& newName);
    // A column of the table was renamed on the server.
    void fieldRenamed(const QString& table, const QString& oldField, const QString& newField);

private:
    void buildTopBar();
    void buildNewFieldTab();
    void buildEditFieldTab();
    void buildKeyPanels();
    void buildNamePanel();
    void setEditingTable(const QString& name);
    void loadFinished(AgentTable& request, const RequestOutcome& outcome);
    void endLoad(AgentTable& request);
    void showDefinition(const std::string& line);
    void resetFieldTabs();
    // Fills the field tabs' type boxes with the project's types (empty text) and returns the list.
    QStringList offerTypes();
    void fillEditField(int rowNumber);
    void setBusy(const QString& message);
    ScriptTarget scriptTarget() const;
    std::string table() const;

    // Writes the script `build` makes into the box and runs it; a validation error is shown instead. True
    // when the agent ran it.
    bool runChange(const std::function<std::string()>& build);
    // Reloads, then selects row `number` again and focuses `control` of it (null: none).
    void reloadAndReselect(int number, QWidget* (*control)(int number, const FieldRows& rows));
    void saveColumns();
    void showNamePanel(TableNamePurpose purpose, const QString& name);
    void submitName();
    void runKeyChange(const std::string& question, const QString& message,
                      const std::function<bool(AgentTable&)>& send);

    void createField();
    void renameField();
    void changeFieldType();
    void setDefault(bool drop);
    void deleteField();
    void convertNulls();
    void createPrimaryKey();
    void dropPrimaryKey();
    void createForeignKey();

    WorkspaceServices& m_services;
    QString m_tableName;
    QString m_editingTable;
    bool m_isNewTable = false;
    bool m_isView = false;
    bool m_closed = false;
    std::string m_lastSchemaLine;
    std::shared_ptr<AgentTable> m_loadRequest;
    std::unique_ptr<NamedLock> m_lock;
    std::function<void()> m_afterLoad;
    std::function<bool(std::string_view)> m_isNameOpen;
    TableNamePurpose m_namePurpose = TableNamePurpose::CreateTable;
    QString m_selectedRowName;

    QLabel* m_caption;
    QPushButton* m_close;
    QPushButton* m_save;
    QPushButton* m_rename;
    QPushButton* m_refresh;
    QLabel* m_viewNotice;
    FieldRows* m_rows;
    QWidget* m_side;
    QTabWidget* m_fieldTabs;
    QLineEdit* m_newFieldName;
    QComboBox* m_newFieldType;
    QCheckBox* m_newFieldIdentity;
    QCheckBox* m_newFieldAllowNulls;
    QLineEdit* m_fieldName;
    QComboBox* m_fieldType;
    QCheckBox* m_fieldIdentity;
    QCheckBox* m_fieldAllowNulls;
    QLineEdit* m_fieldDefault;
    QLineEdit* m_convertNullsTo;
    QGroupBox* m_keyPanel;
    QLineEdit* m_primaryKey;
    QGroupBox* m_foreignKeyPanel;
    QLineEdit* m_referencedTable;
    QLineEdit* m_referencedColumn;
    QPlainTextEdit* m_changes;
    CaptionPanel* m_namePanel;
    QLineEdit* m_newName;
    QPushButton* m_createTable;
    QPushButton* m_renameTable;
    PleaseWaitPanel* m_pleaseWait;
};

} // namespace tessix

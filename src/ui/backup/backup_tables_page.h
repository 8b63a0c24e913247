#pragma once

#include "backup/backup_record.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tessix {

class AgentTable;
class BackupTableModel;
class CaptionPanel;
class PropertyHost;
class WorkspaceServices;
struct RequestOutcome;

// The "Backup Tables" page: the table list built from the stored next incremental state and the schema
// cache, its editors ("Edit backup fields", "Edit table values"), the bulk changes, the take-over into the
// next incremental state, the session texts of both run types, the current maximum values (a read-only
// run) and the "Download table" panel.
class BackupTablesPage : public QWidget {
    Q_OBJECT
public:
    BackupTablesPage(WorkspaceServices& services, PropertyHost& settings, QWidget* parent = nullptr);
    ~BackupTablesPage() override;

    // Rebuilds the table list from the next incremental state (every "..." removed, cut at its first empty
    // line), then the session texts and the current values.
    void rebuild(const std::string& nextIncrementalState);
    // The session texts of the list: the incremental one becomes the new state, the custom one the in-place
    // state.
    void generateSessionTexts();
    const std::string& currentState() const { return m_currentState; }
    const std::string& newState() const { return m_newState; }
    const std::string& inPlaceState() const { return m_inPlaceState; }
    const std::vector<BackupRecord>& records() const { return m_records; }

    // "Get Current Values": the read-only run of the new state (the current state when that is empty);
    // "Get max values already in progress" while one runs.
    void loadCurrentValues();
    bool currentValuesLoading() const { return m_maxValuesRequest != nullptr; }
    bool currentValuesLoaded() const { return m_maxValuesLoaded; }
    // Cancels the load of the current values (its task group's cancel).
    void cancelCurrentValues();
    // Shows the debug panel with the state memos.
    void showDebugPanel();

    // The editors and bulk changes, on the table at `row` where they need one.
    void editFields(int row);
    void applyFieldsEdit();
    void editValues(int row);
    void applyValuesEdit();
    void resetValues();
    void resetFields();
    void setDates();
    void setSkipOfAll(bool skip);
    void setSkipOfSelected(bool skip);
    // "<< Take over ...": true when the new state was handed over (asked first unless `ask` is false).
    bool takeOver(bool ask = true);
    // Opens "Download table" on the selected table.
    void openTableBackup();
    // The table list's selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);

    // The backup folder on the agent, as typed in "Server backups path (relative)" ("backups" when empty).
    std::string backupFolder() const;
    // The project was closed: the list and the texts are emptied.
    void clear();

    QTableView* tableView() const { return m_view; }
    CaptionPanel* fieldsPanel() const { return m_fieldsPanel; }
    CaptionPanel* valuesPanel() const { return m_valuesPanel; }
    CaptionPanel* tableBackupPanel() const { return m_tableBackupPanel; }
    QPlainTextEdit* currentValuesMemo() const { return m_maxValuesMemo; }

signals:
    // The take-over made this the next incremental state.
    void nextStateTakenOver(const QString& nextIncrementalState);
    // A read-only run reported its "progress details" and "[debug messages]".
    void runReported(const QString& progressStatus, const QString& messages);
    // "Backup This" beside the in-place state.
    void backupThisRequested();
    // "Download" of the "Download table" panel.
    void tableBackupRequested(const QString& table, const QString& condition);

private:
    QWidget* buildButtons();
    QWidget* buildDebugPanel();
    void buildFieldsPanel();
    void buildValuesPanel();
    void buildTableBackupPanel();
    void currentValuesFinished(AgentTable& request, const RequestOutcome& outcome);
    // Session texts, current values and repaint after a change of the definitions.
    void definitionsChanged();
    void applyCurrentValues();
    void showNotes(const std::vector<std::string>& logLines, const std::vector<std::string>& warnings);
    void showTexts();

    WorkspaceServices& m_services;
    PropertyHost& m_settings;
    std::vector<BackupRecord> m_records;
    std::vector<BackupRecord> m_savedRecords;
    std::string m_currentState;
    std::string m_newState;
    std::string m_inPlaceState;
    std::string m_maxValues;
    std::shared_ptr<AgentTable> m_maxValuesRequest;
    bool m_maxValuesLoaded = false;
    int m_editedRow = -1;

    BackupTableModel* m_model;
    QTableView* m_view;
    QLineEdit* m_backupPath;
    QDateTimeEdit* m_changesAfter;
    QWidget* m_debugPanel;
    QPlainTextEdit* m_currentMemo;
    QPlainTextEdit* m_newMemo;
    QPlainTextEdit* m_inPlaceMemo;
    QPlainTextEdit* m_maxValuesMemo;
    CaptionPanel* m_fieldsPanel;
    QLabel* m_fieldsTitle;
    QComboBox* m_fieldBoxes[3];
    QCheckBox* m_skipTable;
    CaptionPanel* m_valuesPanel;
    QLabel* m_valuesTitle;
    QLineEdit* m_valueEdits[3];
    CaptionPanel* m_tableBackupPanel;
    QComboBox* m_tableBackupTable;
    QLineEdit* m_tableBackupCondition;
};

} // namespace tessix

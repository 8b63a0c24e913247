#pragma once

#include "client/request_workers.h"
#include "import/column_mapping.h"
#include "import/destination_schema.h"
#include "table/client_table.h"
#include "table/edit_statements.h"
#include "table/sql_text.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextBrowser;
class QTableView;
class QTableWidget;

namespace tessix {

class AgentTable;
class ImportTasks;
class PleaseWaitPanel;
class ResultTableModel;
class WidgetPropertyHost;
class WorkspaceServices;
struct ProjectDetails;

// The import window: a source (TSV, XML/CDS, Access or backup volume / WXT file) shown in a read-only grid,
// its columns mapped onto the destination table's, copied into the destination buffer and written to the
// database as statements through the update dialog, or as files of "insert into" commands run in a batch.
// It also changes the destination table and keeps named import tasks. Controls carry the objectNames the
// tasks save them by.
class ImportWindow : public QWidget {
    Q_OBJECT
public:
    // The source tabs, in order.
    enum SourceTab { TsvTab = 0, XmlTab = 1, AccessTab = 2, VolumeTab = 3 };

    ImportWindow(WorkspaceServices& services, QWidget& mainWindow);
    ~ImportWindow() override;

    // The project's task folder and buffer; nothing of the previous project stays.
    void projectOpened(const ProjectDetails& details);
    void projectClosed();
    // The main window refreshed its schema cache: a destination change waiting for it reads the schema.
    void schemaRefreshed();
    // The "file" / "inputfile" switch: the TSV file with the red marker.
    void useCommandLineFile(const QString& fileName);

    // Shows the demo's sample: its TSV file as the source, mapped onto its demo table.
    void loadDemoSample();

    // --- sources ---
    // "Load File" / "get schema" of the TSV page.
    void loadTsv(bool schemaOnly);
    void editTsvFile();
    void createTsvFile();
    // "open table" of the XML page.
    void openXml();
    // "list tables" / "open table" of the MDB page.
    void listAccessTables();
    void openAccessTable();
    // "list tables" / "open table" / "Project Folder" of the WXT page.
    void listVolumeTables();
    void openVolumeTable();
    void showProjectBackupFolder();
    // Puts a volume into the WXT file box and lists its tables.
    void showVolume(const QString& path);
    // "Split Backup File" / "Export" of the WXT file.
    void splitBackupFile();
    void exportVolume();
    // The volumes "Export" merges, in order (the WXT file box's alone when empty).
    void setVolumesToExport(std::vector<std::string> volumes) { m_volumesToExport = std::move(volumes); }

    // --- destination ---
    // The destination table a source names or a browse picked: into the destination box, then its schema is
    // read and the mapping shown.
    void setDestinationTable(const std::string& table);
    QLineEdit* destinationNameEdit() const { return m_destinationName; }
    // "get schema": reads the destination's schema, row count and key on the request workers; `then` runs
    // once the schema was read.
    void getSchema(bool askedByUser, std::function<void()> then = {});
    // "load destination schema": the typed schema line into the buffer.
    void loadDestinationSchema();
    void createNewTable();
    void createPrimaryKey();
    void dropPrimaryKey();
    void truncateDestinationTable();
    // A request of the window runs (a schema read or a change of the destination table).
    bool isBusy() const { return m_request != nullptr; }

    // --- mapping ---
    void autoMap();
    void link();
    void applyMapping();
    void cancelMapping();
    void copyToDestination();

    // --- statements and batches ---
    void generateInsertSql();
    void generateUpdateSql();
    void generateDeltaSql();
    void generateInsertIntoFile();
    void generateInsertIntoFromDataset();
    void batchProcess();

    // --- tasks ---
    void refreshTaskNames();
    void openTask();
    void saveTask();
    void closeTask();
    void deleteTask();

    const ClientTable& source() const { return m_source; }
    AgentTable* destination() const { return m_destination.get(); }
    const ColumnMapping& mapping() const { return m_mapping; }
    QTabWidget* sourceTabs() const { return m_sourceTabs; }
    QTableView* sourceGrid() const { return m_sourceGrid; }
    QTableWidget* associationGrid() const { return m_associations; }
    PleaseWaitPanel* pleaseWait() const { return m_pleaseWait; }
    QLabel* commandLineMarker() const { return m_commandLineMarker; }
    // The text of the window's progress line.
    QString progressText() const;

private:
    // Layout.
    QWidget* buildTsvPage();
    QWidget* buildXmlPage();
    QWidget* buildAccessPage();
    QWidget* buildVolumePage();
    QWidget* buildOptions();
    QWidget* buildDestination();
    QWidget* buildMappingPage();
    QWidget* buildStatementButtons();
    QWidget* buildTaskBar();
    QPushButton* button(const QString& text, const QString& name, const std::function<void()>& action);
    QLineEdit* edit(const QString& name);
    QCheckBox* check(const QString& text, const QString& name, bool checked);

    // Sources.
    // Loads the source with the please-wait text; a failed load shows its error and leaves no source.
    bool loadSource(const std::function<void()>& load);
    void sourceOpened();
    void arrangeColumns();
    // The TSV file the box names, its date variables filled in; throws the file name's errors.
    std::string tsvFileName() const;
    // tsvFileName, or nothing after the notice of its error.
    std::optional<std::string> typedTsvFile();
    SqlDialect dialect() const;
    // Runs a file operation with the please-wait text; its errors are shown.
    bool withPleaseWait(const QString& text, const std::function<void()>& work);

    // Destination.
    void schemaRead(const DestinationSchemaReading& reading);
    void requestFinished(AgentTable& request);
    void readSchemaAnswers(const std::string& text, bool askedByUser, std::optional<std::int64_t> rowCount,
                           std::function<void()> then);
    // Runs the statement on the request workers behind the please-wait panel (the window's one request at a
    // time); `onFinish` hears how it ended, also a cancel.
    void startRequest(RequestOperation operation, const std::string& statement, const QString& message,
                      const RequestFinish& onFinish);
    // Asks, then runs the statement on the request workers; once it went through, the main window's schema
    // is refreshed and the destination's read again.
    void executeOnDestination(const std::string& question, const QString& message,
                              const std::string& statement);
    // Asks, then sends the agent's primary-key command and goes on as executeOnDestination. The command has
    // no request worker operation, so the window waits for it behind the please-wait panel.
    void changeDestinationKey(const std::string& question, const QString& message, const std::string& key);
    void destinationChanged();
    std::string destinationText() const;
    std::string databaseName() const;
    std::shared_ptr<AgentTable> buffer();

    // Mapping.
    std::vector<std::string> sourceColumns() const;
    std::vector<std::string> destinationColumns() const;
    void showMapping();
    void showLists();

    // Statements.
    bool giveBufferItsTarget();
    void previewBuffer(bool update);
    EditTarget insertIntoTarget() const;
    void insertIntoSaved(size_t statements, const std::string& file);
    // After the update dialog executed the buffer's statements (or its changes, `fromDelta`): a reply with
    // text goes to the import logs of the project folder and is shown on the "Import Results" page.
    void statementsApplied(bool fromDelta);

    // Tasks.
    void resetSourceAndDestination();
    void setProgress(const QString& text);
    // setProgress for the import library's progress texts.
    std::function<void(const std::string&)> progressLine();

    WorkspaceServices& m_services;
    QWidget& m_mainWindow;
    ClientTable m_source;
    bool m_sourceOpen = false;
    std::shared_ptr<AgentTable> m_destination;
    std::string m_destinationSchema;
    ColumnMapping m_mapping;
    std::shared_ptr<AgentTable> m_request;
    bool m_schemaAfterRefresh = false;
    std::string m_projectFolder;
    std::string m_backupFolder;
    std::vector<std::string> m_volumesToExport;
    std::string m_settingsFolder;
    std::unique_ptr<WidgetPropertyHost> m_controls;
    std::unique_ptr<ImportTasks> m_tasks;

    QTabWidget* m_sourceTabs = nullptr;
    QTabWidget* m_mainTabs = nullptr;
    QTextBrowser* m_results = nullptr;
    QLineEdit* m_tsvFile = nullptr;
    QLabel* m_commandLineMarker = nullptr;
    QLineEdit* m_xmlFile = nullptr;
    QLineEdit* m_accessFile = nullptr;
    QComboBox* m_accessTables = nullptr;
    QLineEdit* m_accessTable = nullptr;
    QLineEdit* m_volumeFile = nullptr;
    QListWidget* m_volumeTables = nullptr;
    QLineEdit* m_volumeTable = nullptr;
    QCheckBox* m_loadEntireFile = nullptr;
    QCheckBox* m_autoArrange = nullptr;
    QCheckBox* m_insertPrimaryKey = nullptr;
    QCheckBox* m_identityInsert = nullptr;
    QLineEdit* m_schemaSource = nullptr;
    QLineEdit* m_destinationName = nullptr;
    QLineEdit* m_primaryKey = nullptr;
    QLineEdit* m_rowCount = nullptr;
    QLineEdit* m_schemaDest = nullptr;
    QLineEdit* m_batchFile = nullptr;
    QTableView* m_sourceGrid = nullptr;
    ResultTableModel* m_sourceModel = nullptr;
    QTableWidget* m_associations = nullptr;
    QListWidget* m_sourceFields = nullptr;
    QListWidget* m_destinationFields = nullptr;
    QListWidget* m_unassignedSources = nullptr;
    QListWidget* m_unassignedDestinations = nullptr;
    QComboBox* m_taskBox = nullptr;
    QLabel* m_progress = nullptr;
    PleaseWaitPanel* m_pleaseWait = nullptr;
};

} // namespace tessix

#pragma once

#include "client/agent_connection_settings.h"
#include "client/agent_http_client.h"
#include "client/backup_download.h"
#include "client/backup_type.h"
#include "client/diagnostic_files.h"
#include "client/edit_script.h"
#include "client/request_operation.h"
#include "client/request_state.h"
#include "client/update_dialog.h"
#include "table/client_table.h"
#include "table/edit_statements.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The agent's account of a project hosted by the local agent host.
inline constexpr std::string_view kLocalAgentUserName = "tessix_user1";

// The client table of one request: the reader's table (ClientTable) plus the agent client. An operation adds
// its fields, runs sendRequest (complete, send, check) and loads or returns the reply. Failures the request
// itself meets are shown through the reporter, recorded in m_requestState.shownFailure, and make the
// operation return false; errors after a good exchange (a reply that does not load) are thrown. One thread at
// a time, except cancel, which any thread may call.
class AgentTable : public ClientTable {
public:
    explicit AgentTable(Reporter& reporter);
    ~AgentTable();

    // Unique among the program's client objects; enters the registry of destroyed ids with the object.
    const int instanceId;

    // --- connection settings ---
    AgentConnectionSettings& settings() { return m_settings; }
    const AgentConnectionSettings& settings() const { return m_settings; }
    // The statement text of the next request.
    std::string commandText;

    // Copies the connection settings (and folder and session id) of another object.
    void copySettingsFrom(const AgentTable& sourceCds) { m_settings = sourceCds.m_settings; }

    // The HTTP client of this object's requests (its connection stays open between them).
    AgentHttpClient& transport() { return m_transport; }

    // --- the request: its worker, task, inputs and outcome (a worker hands it over as a RequestOutcome) ---
    RequestState& requestState() { return m_requestState; }
    const RequestState& requestState() const { return m_requestState; }
    // The last reply text, with the agent's data escapes undone.
    const std::string& replyText() const { return m_replyText; }

    // --- requests ---
    // Completes the fields, posts them and checks the reply; true when the reply is a good agent reply.
    [[nodiscard]] bool sendRequest();
    // "test_http": true when the agent answered with its version section.
    [[nodiscard]] bool testConnection();
    // "get_databases", loaded into the table (column "name").
    [[nodiscard]] bool loadDatabases();
    // The database names of loadDatabases, sorted; empty when the request failed.
    std::vector<std::string> databaseNames();
    // "get_db_objects": the reply text.
    [[nodiscard]] bool fetchDatabaseObjects(std::string& text);
    // "get_db_schema" (database text may hold anything, so only a leading "error: " fails it).
    [[nodiscard]] bool fetchDatabaseDdl(std::string& text);
    // "get_object_text": the object's text.
    [[nodiscard]] bool fetchObjectText(std::string_view objectName, std::string& text);
    // "exec_sql" of commandText; saves the reply as "AppResult.html".
    [[nodiscard]] bool execSql();
    // "open_sql" of commandText: loads the first result set, or shows the reply's message text.
    // The table is reset first; an empty statement sends nothing (and returns false).
    [[nodiscard]] bool openResultSet();
    // "get_table_schema2": the table's columns without rows.
    [[nodiscard]] bool openTableSchema(std::string_view tableName);
    // "batch_update" of one chunk; shows the statement messages of a good reply.
    [[nodiscard]] bool executeChunk(std::string_view sqlChunk);
    // "tessix create_foreign_key" through "exec_sql". Throws Error for a name holding "|" or a line break,
    // which would change the command's parameters.
    [[nodiscard]] bool createForeignKey(std::string_view tableNameFK, std::string_view fieldNameFK,
                                        std::string_view tableNamePK, std::string_view fieldNamePK);
    // "set_table_primarykey" with the comma-separated key columns.
    [[nodiscard]] bool setTablePrimaryKey(std::string_view tableName, std::string_view primaryKey);
    // --- backups: every operation names the backup folder relative to the agent's page ---
    // "backup_database": a run of the session text ("readonly" = "1" for a read-only run that only reads
    // the current maximum values); `reply` is the reply text. Waits as long as the run takes.
    [[nodiscard]] bool backupDatabase(std::string_view backupDir, std::string_view sessionText,
                                      std::string& reply, std::string_view workStationId, bool readOnly);
    // "backup_table": one table's rows that meet the condition (empty: all) into a volume of its own.
    [[nodiscard]] bool backupTable(std::string_view backupDir, std::string_view tableName, std::string& reply,
                                   std::string_view condition);
    // "init_backup_progress": starts a session of the type; backupStreamPosition becomes the reply's
    // "stream_position", 0 when it has none.
    [[nodiscard]] bool initBackupProgress(std::string_view backupDir, std::string_view workStationId,
                                          BackupType type);
    // backupStreamPosition from the reply's "stream_position" when that is an integer.
    void takeStreamPosition();
    // "get_backup_progress" from backupStreamPosition, which moves to the reply's "stream_position" when
    // that is an integer and stays where it was after a failed request. The lines are in replyText().
    [[nodiscard]] bool getBackupProgress(std::string_view backupDir, std::string_view workStationId,
                                         BackupType type);
    // "cancel_backup": asks the running run of the type to stop; how the request ends is not looked at.
    void cancelBackupProgress(std::string_view backupDir, std::string_view workStationId, BackupType type);
    // "check_backup_progress": the agent's answer (-1 no session, -2 finished, else the seconds since the
    // run last wrote), or -12 when the request failed, -10 for an empty answer, -11 for one that is no
    // integer.
    int checkBackupProgress(std::string_view backupDir, std::string_view workStationId, BackupType type);
    // "get_db_backups": the reply text, whose "backup_files" section lists the volumes as name "|" size.
    [[nodiscard]] bool getDatabaseBackupFiles(std::string_view backupDir, std::string& reply);
    // Downloads the volume `remoteName` of the backup folder into `localName`, chunk by chunk through
    // localName + ".PART" (resumed from its end when it exists), renamed at the end once its size is the
    // one the agent reports. A chunk request that fails is retried up to kBackupChunkAttempts in all. Never
    // replaces an existing file ("file already exists: " + localName). Failures are shown and returned; a
    // cancel stops it before the next chunk is stored.
    BackupDownloadResult downloadBackupFile(std::string_view backupDir, std::string_view remoteName,
                                            const std::string& localName, const BackupDownloadEvents& events);
    // The bytes of the file being downloaded that are stored.
    std::int64_t currentFileDownloadedBytes = 0;
    // Where the next "get_backup_progress" reads the run's progress from.
    std::int64_t backupStreamPosition = 0;
    // Posts the fields set so far without a receive time-out; with tolerateErrorMarkers only an "error: "
    // at the start fails the reply (its body may quote anything).
    [[nodiscard]] bool sendWithoutTimeout(bool tolerateErrorMarkers);

    // Marks the request cancelled: calls m_requestState.onCancel (when a worker runs it) and stops the
    // exchange at its next block; the operation then returns false without looking at the reply.
    void cancel();

    // --- local agent host ---
    // Makes sure the local agent host runs and returns its port, 0 on failure (already shown).
    [[nodiscard]] int ensureLocalAgent();
    // Starts the local agent host and points this object at it with the local account.
    [[nodiscard]] bool useLocalAgent();

    // --- edits to SQL ---
    EditScript& editScript() { return m_editScript; }
    const EditScript& editScript() const { return m_editScript; }
    // Names the table edits go to; an empty command text becomes "select * from [name] where 1=2".
    void setTableForUpdates(std::string_view name);
    // The SQL literal of the current row's cell.
    std::string fieldLiteral(std::size_t columnIndex) const;
    // The key value text of the current row.
    std::string currentKeyValue(const std::vector<std::string>& keyNames) const;
    // Refuses to edit a row without a known key ("Error: Cannot update table, because there is no primary key
    // specified") and remembers the row's key.
    void checkBeforeEdit();
    // Refuses to post an edited row whose key changed ("Error: Attempt to modify the primary key detected").
    void checkBeforePost();
    // Scripts the change log (see changeScriptOfDelta), shows it in the dialog and, once every chunk of an
    // "Execute" went through, merges the change log. Throws Error "Cannot update changes because table
    // primary key has not been defined", "Cannot proceed to apply updates. mssql table not defined", "Delta
    // is empty." and the scripting errors, leaving the change log as it was.
    void applyChanges(UpdateDialog& dialog);
    std::string updateStatementOfCurrentRow() const;
    std::string selectOfCurrentRow(const std::vector<std::size_t>& columnIndices) const;
    std::vector<std::string> tableUpdateScript() const;
    std::vector<std::string> tableInsertScript() const;
    // Shows the statements of tableUpdateScript / tableInsertScript in the dialog.
    void previewUpdateScript(UpdateDialog& dialog);
    void previewInsertScript(UpdateDialog& dialog);
    // Shows any script in the dialog, with a note (may be empty), read-only unless editable.
    void previewScript(std::string_view script, std::string_view note, bool editable, UpdateDialog& dialog);
    // (rows taken, 0) every 100 delta rows while a change script is made.
    RowProgressCallback onScriptProgress;

    // The diagnostic files of this object.
    DiagnosticFiles diagnosticFiles() const {
        return DiagnosticFiles(m_settings.settingsFolder, m_settings.tessixInstanceId);
    }
    // The reporter that shows this object's boxes.
    Reporter& reporter() const { return *m_reporter; }

protected:
    bool m_ignoreSimpleErrors = false;
    bool m_retryingAfterFlush = false;
    bool m_waitWithoutLimit = false;

private:
    bool reportReplyFailure(const std::string& message, bool errorBox);
    // Starts the local agent host when the settings ask for it and checks the application URL; false
    // after showing why no request can be sent.
    bool agentUrlReady();
    bool sendTolerant();
    void setField(std::string_view name, std::string_view plainValue);
    // The fields of the requests about a backup session of one workstation and type.
    void setProgressFields(std::string_view mode, std::string_view backupDir, std::string_view workStationId,
                           BackupType type);
    void loadReplySection(std::string_view sectionName);
    void saveDataPacketWhenDebugging() const;

    void showUpdateDialog(UpdateDialog& dialog, std::vector<std::string> lines, std::string note,
                          bool editable);
    EditTarget editTarget() const { return m_editScript.target(m_settings); }

    AgentConnectionSettings m_settings;
    RequestState m_requestState;
    AgentHttpClient m_transport;
    // The second connection of a download, which asks for the next chunk while the first one is read.
    AgentHttpClient m_chunkTransport;
    std::string m_replyText;
    EditScript m_editScript;
    std::string m_keyBeingEdited; // the key of the row checkBeforeEdit let through
};

} // namespace tessix

#pragma once

#include "client/agent_connection_settings.h"
#include "client/agent_http_client.h"
#include "client/diagnostic_files.h"
#include "client/edit_script.h"
#include "client/request_operation.h"
#include "client/request_state.h"
#include "client/update_dialog.h"
#include "table/client_table.h"
#include "table/edit_statements.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The agent's account of a project hosted by the local agent host.
inline constexpr std::string_view kLocalAgentUserName = "tessix_user1";

// The client table of one request: the reader's table (ClientTable) plus the agent client. An operation adds
// its fields, runs SendRequest (complete, send, check) and loads or returns the reply. Failures the request
// itself meets are shown through the reporter, recorded in m_requestState.shownFailure, and make the
// operation return false; errors after a good exchange (a reply that does not load) are thrown. One thread at
// a time, except Cancel, which any thread may call.
class AgentTable : public ClientTable {
public:
    explicit AgentTable(Reporter& reporter);
    ~AgentTable();

    // Unique among the program's client objects; enters the registry of destroyed ids with the object.
    const int InstanceId;

    // --- connection settings ---
    AgentConnectionSettings& settings() { return m_settings; }
    const AgentConnectionSettings& settings() const { return m_settings; }
    // The statement text of the next request.
    std::string MssqlCommandText;

    // Copies the connection settings (and folder and session id) of another object.
    void GetSettingsFrom(const AgentTable& sourceCds) { m_settings = sourceCds.m_settings; }

    // The HTTP client of this object's requests (its connection stays open between them).
    AgentHttpClient& transport() { return m_transport; }

    // --- the request: its worker, task, inputs and outcome (a worker hands it over as a RequestOutcome) ---
    RequestState& requestState() { return m_requestState; }
    const RequestState& requestState() const { return m_requestState; }
    // The last reply text, with the agent's data escapes undone.
    const std::string& ThreadResultStr() const { return m_replyText; }

    // --- requests ---
    // Completes the fields, posts them and checks the reply; true when the reply is a good agent reply.
    [[nodiscard]] bool SendRequest();
    // "test_http": true when the agent answered with its version section.
    [[nodiscard]] bool TestHttpConnection();
    // "get_databases", loaded into the table (column "name").
    [[nodiscard]] bool GetDatabases();
    // The database names of GetDatabases, sorted; empty when the request failed.
    std::vector<std::string> GetDatabasesSl();
    // "get_db_objects": the reply text.
    [[nodiscard]] bool GetDatabaseObjects(std::string& text);
    // "get_db_schema" (database text may hold anything, so only a leading "error: " fails it).
    [[nodiscard]] bool GetDatabaseDDL(std::string& text);
    // "get_object_text": the object's text.
    [[nodiscard]] bool GetObjectText(std::string_view objectName, std::string& text);
    // "exec_sql" of MssqlCommandText; saves the reply as "AppResult.html".
    [[nodiscard]] bool WebApp_ExecSql();
    // "open_sql" of MssqlCommandText: loads the first result set, or shows the reply's message text.
    // The table is reset first; an empty statement sends nothing (and returns false).
    [[nodiscard]] bool WebApp_OpenResultSet();
    // "get_table_schema2": the table's columns without rows.
    [[nodiscard]] bool WebApp_ResultSet_SchemaOnly(std::string_view tableName);
    // "batch_update" of one chunk; shows the statement messages of a good reply.
    [[nodiscard]] bool ExecuteChunk(std::string_view sqlChunk);
    // "tessix create_foreign_key" through "exec_sql". Throws Error for a name holding "|" or a line break,
    // which would change the command's parameters.
    [[nodiscard]] bool CreateForeignKey(std::string_view tableNameFK, std::string_view fieldNameFK,
                                        std::string_view tableNamePK, std::string_view fieldNamePK);
    // "set_table_primarykey" with the comma-separated key columns.
    [[nodiscard]] bool SetTablePrimaryKey(std::string_view tableName, std::string_view primaryKey);
    // Marks the request cancelled: calls m_requestState.onCancel (when a worker runs it) and stops the
    // exchange at its next block; the operation then returns false without looking at the reply.
    void Cancel();

    // --- local agent host ---
    // The local agent folder ("TessixService" in the settings folder).
    std::string GetCassiniExePath() const;
    // Makes sure the local agent host runs and returns its port, 0 on failure (already shown).
    [[nodiscard]] int StartCassini();
    // Starts the local agent host and points this object at it with the local account.
    [[nodiscard]] bool SetCassiniUrlAndAccount();

    // --- edits to SQL ---
    EditScript& editScript() { return m_editScript; }
    const EditScript& editScript() const { return m_editScript; }
    // Names the table edits go to; an empty command text becomes "select * from [name] where 1=2".
    void SetMssqlTableNameForUpdate(std::string_view name);
    // The SQL literal of the current row's cell.
    std::string GetMssqlFieldValue(std::size_t columnIndex) const;
    // The key value text of the current row.
    std::string GetPrimaryKeyValue(const std::vector<std::string>& keyNames) const;
    // Refuses to edit a row without a known key ("Error: Cannot update table, because there is no primary key
    // specified") and remembers the row's key.
    void DoBeforeEdit();
    // Refuses to post an edited row whose key changed ("Error: Attempt to modify the primary key detected").
    void DoBeforePost();
    // Scripts the change log (see changeScriptOfDelta), shows it in the dialog and, once every chunk of an
    // "Execute" went through, merges the change log. Throws Error "Cannot update changes because table
    // primary key has not been defined", "Cannot proceed to apply updates. mssql table not defined", "Delta
    // is empty." and the scripting errors, leaving the change log as it was.
    void MssqlApplyDeltaUpdates(UpdateDialog& dialog);
    std::string GenerateUpdateStatement_CurrentRecord() const;
    std::string GenerateInsertInto_CurrentRecord(const std::vector<std::size_t>& columnIndices) const;
    std::vector<std::string> GenerateUpdateSl_FromDataSet() const;
    std::vector<std::string> GenerateInsertIntoSl_FromDataSet() const;
    // Shows the statements of GenerateUpdateSl_FromDataSet / GenerateInsertIntoSl_FromDataSet in the dialog.
    void GenerateAndPreview_UpdateStatementsFromDataset(UpdateDialog& dialog);
    void GenerateAndPreview_InsertStatementsFromDataset(UpdateDialog& dialog);
    // Shows any script in the dialog, with a note (may be empty), read-only unless editable.
    void PrepareUpdateDialog(std::string_view script, std::string_view note, bool editable,
                             UpdateDialog& dialog);
    // (rows taken, 0) every 100 delta rows while a change script is made.
    RowProgressCallback Callback_PrepareUpdates;

    // The diagnostic files of this object.
    DiagnosticFiles diagnosticFiles() const {
        return DiagnosticFiles(m_settings.SettingsFolder, m_settings.TessixInstanceId);
    }
    // The reporter that shows this object's boxes.
    Reporter& reporter() const { return *m_reporter; }

protected:
    bool m_ignoreSimpleErrors = false;
    bool m_retryingAfterFlush = false;

private:
    bool reportReplyFailure(const std::string& message, bool errorBox);
    bool sendTolerant();
    void setField(std::string_view name, std::string_view plainValue);
    void loadReplySection(std::string_view sectionName);
    void saveDataPacketWhenDebugging() const;

    void showUpdateDialog(UpdateDialog& dialog, std::vector<std::string> lines, std::string note,
                          bool editable);
    EditTarget editTarget() const { return m_editScript.target(m_settings); }

    AgentConnectionSettings m_settings;
    RequestState m_requestState;
    AgentHttpClient m_transport;
    std::string m_replyText;
    EditScript m_editScript;
    std::string m_keyBeingEdited; // the key of the row DoBeforeEdit let through
};

} // namespace tessix

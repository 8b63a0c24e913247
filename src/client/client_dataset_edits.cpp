/*
 * Handles the edit side of TClientDataSetK: the table and key its changes address, a guard on the
 * key while a row is edited, and change scripts shown in the modal update dialog. editTarget packs
 * the table, key, insert setting, agent kind and SQL dialect that the statement generators take.
 * DoBeforeEdit records the row's key and DoBeforePost checks against it, so the two run as a pair
 * around an edit. Each script-building method clears mssqlApplyResult and fills UpdateSql before
 * showUpdateDialog shows it.
 */
#include "client/client_dataset.h"
#include "protocol/agent_request.h"
#include "table/sql_text.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

void TClientDataSetK::SetMssqlPrimaryKey(std::string_view keyText) {
    fMssqlPrimaryKey = keyText;
    MssqlPrimaryKeyAr.clear();
    // Blank entries are skipped: "id, ,name " gives the key ["id", "name"], while the text is kept
    // as given.
    for (std::string_view name : splitView(keyText, ","))
        if (!trimView(name).empty())
            MssqlPrimaryKeyAr.push_back(trim(name));
}

void TClientDataSetK::SetMssqlTableNameForUpdate(std::string_view name) {
    // The name is trimmed, all brackets are removed, then one pair goes around the whole, so "
    // [dbo].[T] " becomes "[dbo.T]".
    fMssqlTableNameForUpdate = "[" + replaceAll(replaceAll(trim(name), "[", ""), "]", "") + "]";
    // Only a command that is still empty gets this query, whose false condition returns the
    // table's columns with no rows.
    if (MssqlCommandText.empty())
        MssqlCommandText = "select * from " + fMssqlTableNameForUpdate + " where 1=2";
}

EditTarget TClientDataSetK::editTarget() const {
    EditTarget target;
    target.tableName = replaceAll(replaceAll(fMssqlTableNameForUpdate, "[", ""), "]", "");
    target.primaryKey = MssqlPrimaryKeyAr;
    target.primaryKeyText = fMssqlPrimaryKey;
    target.insertPrimaryKey = MssqlInsertPrimaryKey;
    // Any URL containing ".php" marks the agent as the PHP kind. The SQLite dialect is chosen when
    // usesCompactPage is true for the connection string.
    target.phpAgent = contains(MssqlApplicationUrl, ".php");
    target.dialect = usesCompactPage(MssqlConnectionString) ? SqlDialect::Sqlite : SqlDialect::SqlServer;
    return target;
}

std::string TClientDataSetK::GetMssqlFieldValue(std::size_t columnIndex) const {
    // Both lookups use at(), so an index past the columns or past the current row's values throws
    // std::out_of_range.
    return sqlLiteral(table().columns().at(columnIndex), editor().currentValues().at(columnIndex),
                      editTarget().dialect);
}

std::string TClientDataSetK::GetPrimaryKeyValue(const std::vector<std::string>& keyNames) const {
    return keyValueText(table().columns(), editor().currentValues(), keyNames);
}

void TClientDataSetK::DoBeforeEdit() {
    // Before the object is initialized, edits are not checked.
    if (!initialized())
        return;
    if (fMssqlPrimaryKey.empty())
        throw Error("Error: Cannot update table, because there is no primary key specified");
    // The key value of the row before the edit, compared again in DoBeforePost.
    _primaryKeyEditing = GetPrimaryKeyValue(MssqlPrimaryKeyAr);
}

void TClientDataSetK::DoBeforePost() {
    // A new row has no key to keep; only an edit of an existing row is checked.
    if (!initialized() || editor().state() != TableEditor::State::Edit)
        return;
    // An empty recorded key skips the check. The recorded value is cleared only when the check
    // passes.
    if (!_primaryKeyEditing.empty() && _primaryKeyEditing != GetPrimaryKeyValue(MssqlPrimaryKeyAr))
        throw Error("Error: Attempt to modify the primary key detected");
    _primaryKeyEditing.clear();
}

void TClientDataSetK::AnalyzeRowState() {
    _deltaRowStateAr = _deltaCds ? _deltaCds->rowStates : std::vector<std::string>();
}

void TClientDataSetK::MssqlApplyDeltaUpdates(TFormApplyUpdates& dialog) {
    UpdateSql.clear();
    mssqlApplyResult = false;
    if (fMssqlPrimaryKey.empty())
        throw Error("Cannot update changes because table primary key has not been defined");
    if (fMssqlTableNameForUpdate.empty())
        throw Error("Cannot proceed to apply updates. mssql table not defined");
    Delta delta = editor().changeLog().delta(table());
    // _deltaCds points at the local delta only while AnalyzeRowState and the script builder run.
    // It is reset on both the normal and the exception path, so it never outlives delta.
    _deltaCds = &delta;
    ChangeScript script;
    try {
        AnalyzeRowState();
        script = changeScriptOfDelta(editTarget(), delta, EnableIdentityInsert, Callback_PrepareUpdates);
    } catch (...) {
        _deltaCds = nullptr;
        throw;
    }
    _deltaCds = nullptr;
    UpdateSql = std::move(script.lines);
    std::string note;
    // Rows the builder could not write are not sent; instead they are listed by key in the
    // dialog's note.
    if (!script.unwritableRows.empty())
        note = "Not sent: rows whose changes are all to NULL or to an empty text, which are not written "
               "(keys: " +
               join(script.unwritableRows, ", ") + ")";
    // Both flags start false, so the change log is merged only when both are true after the modal
    // dialog returns.
    m_lastApplySucceeded = false;
    showUpdateDialog(dialog, note, true);
    if (mssqlApplyResult && m_lastApplySucceeded)
        editor().mergeChangeLog();
}

std::string TClientDataSetK::GenerateUpdateStatement_CurrentRecord() const {
    return updateStatementOfRow(editTarget(), table().columns(), editor().currentValues());
}

std::string
TClientDataSetK::GenerateInsertInto_CurrentRecord(const std::vector<std::size_t>& columnIndices) const {
    return selectOfRow(table().columns(), editor().currentValues(), columnIndices, editTarget().dialect);
}

std::vector<std::string> TClientDataSetK::GenerateUpdateSl_FromDataSet() const {
    return updateScriptOfTable(editTarget(), table());
}

std::vector<std::string> TClientDataSetK::GenerateInsertIntoSl_FromDataSet() const {
    return insertScriptOfTable(editTarget(), table());
}

void TClientDataSetK::GenerateAndPreview_UpdateStatementsFromDataset(TFormApplyUpdates& dialog) {
    mssqlApplyResult = false;
    UpdateSql = GenerateUpdateSl_FromDataSet();
    showUpdateDialog(dialog, {}, true);
}

void TClientDataSetK::GenerateAndPreview_InsertStatementsFromDataset(TFormApplyUpdates& dialog) {
    mssqlApplyResult = false;
    UpdateSql = GenerateInsertIntoSl_FromDataSet();
    showUpdateDialog(dialog, {}, true);
}

void TClientDataSetK::PrepareUpdateDialog(std::string_view script, std::string_view note, bool editable,
                                          TFormApplyUpdates& dialog) {
    mssqlApplyResult = false;
    UpdateSql = splitLines(script);
    showUpdateDialog(dialog, std::string(note), editable);
}

void TClientDataSetK::showUpdateDialog(TFormApplyUpdates& dialog, std::string note, bool editable) {
    UpdateDialogContent content;
    // The script lines are joined with CR LF for the dialog. A run on the local webserver shows
    // "-" as the tunnel.
    content.script = join(UpdateSql, kCrLf);
    content.note = std::move(note);
    content.editable = editable;
    content.server = ServerNameFromConnectionString();
    content.database = MssqlDatabaseName;
    content.tunnel = MssqlLocalWebserver ? "-" : MssqlApplicationUrl;
    dialog.showModal(*this, content);
}

} // namespace tessix

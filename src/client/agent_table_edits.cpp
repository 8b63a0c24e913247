#include "client/agent_table.h"
#include "protocol/agent_request.h"
#include "table/sql_text.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

void AgentTable::SetMssqlPrimaryKey(std::string_view keyText) {
    fMssqlPrimaryKey = keyText;
    MssqlPrimaryKeyAr.clear();
    for (std::string_view name : splitView(keyText, ","))
        if (!trimView(name).empty())
            MssqlPrimaryKeyAr.push_back(trim(name));
}

void AgentTable::SetMssqlTableNameForUpdate(std::string_view name) {
    fMssqlTableNameForUpdate = "[" + replaceAll(replaceAll(trim(name), "[", ""), "]", "") + "]";
    if (MssqlCommandText.empty())
        MssqlCommandText = "select * from " + fMssqlTableNameForUpdate + " where 1=2";
}

EditTarget AgentTable::editTarget() const {
    EditTarget target;
    target.tableName = replaceAll(replaceAll(fMssqlTableNameForUpdate, "[", ""), "]", "");
    target.primaryKey = MssqlPrimaryKeyAr;
    target.primaryKeyText = fMssqlPrimaryKey;
    target.insertPrimaryKey = MssqlInsertPrimaryKey;
    target.phpAgent = contains(MssqlApplicationUrl, ".php");
    target.dialect = usesCompactPage(MssqlConnectionString) ? SqlDialect::Sqlite : SqlDialect::SqlServer;
    return target;
}

std::string AgentTable::GetMssqlFieldValue(std::size_t columnIndex) const {
    return sqlLiteral(table().columns().at(columnIndex), editor().currentValues().at(columnIndex),
                      editTarget().dialect);
}

std::string AgentTable::GetPrimaryKeyValue(const std::vector<std::string>& keyNames) const {
    return keyValueText(table().columns(), editor().currentValues(), keyNames);
}

void AgentTable::DoBeforeEdit() {
    if (!initialized())
        return;
    if (fMssqlPrimaryKey.empty())
        throw Error("Error: Cannot update table, because there is no primary key specified");
    _primaryKeyEditing = GetPrimaryKeyValue(MssqlPrimaryKeyAr);
}

void AgentTable::DoBeforePost() {
    // A new row has no key to keep; only an edit of an existing row is checked.
    if (!initialized() || editor().state() != TableEditor::State::Edit)
        return;
    if (!_primaryKeyEditing.empty() && _primaryKeyEditing != GetPrimaryKeyValue(MssqlPrimaryKeyAr))
        throw Error("Error: Attempt to modify the primary key detected");
    _primaryKeyEditing.clear();
}

void AgentTable::AnalyzeRowState() {
    _deltaRowStateAr = _deltaCds ? _deltaCds->rowStates : std::vector<std::string>();
}

void AgentTable::MssqlApplyDeltaUpdates(UpdateDialog& dialog) {
    UpdateSql.clear();
    mssqlApplyResult = false;
    if (fMssqlPrimaryKey.empty())
        throw Error("Cannot update changes because table primary key has not been defined");
    if (fMssqlTableNameForUpdate.empty())
        throw Error("Cannot proceed to apply updates. mssql table not defined");
    Delta delta = editor().changeLog().delta(table());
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
    if (!script.unwritableRows.empty())
        note = "Not sent: rows whose changes are all to NULL or to an empty text, which are not written "
               "(keys: " +
               join(script.unwritableRows, ", ") + ")";
    m_lastApplySucceeded = false;
    showUpdateDialog(dialog, note, true);
    if (mssqlApplyResult && m_lastApplySucceeded)
        editor().mergeChangeLog();
}

std::string AgentTable::GenerateUpdateStatement_CurrentRecord() const {
    return updateStatementOfRow(editTarget(), table().columns(), editor().currentValues());
}

std::string
AgentTable::GenerateInsertInto_CurrentRecord(const std::vector<std::size_t>& columnIndices) const {
    return selectOfRow(table().columns(), editor().currentValues(), columnIndices, editTarget().dialect);
}

std::vector<std::string> AgentTable::GenerateUpdateSl_FromDataSet() const {
    return updateScriptOfTable(editTarget(), table());
}

std::vector<std::string> AgentTable::GenerateInsertIntoSl_FromDataSet() const {
    return insertScriptOfTable(editTarget(), table());
}

void AgentTable::GenerateAndPreview_UpdateStatementsFromDataset(UpdateDialog& dialog) {
    mssqlApplyResult = false;
    UpdateSql = GenerateUpdateSl_FromDataSet();
    showUpdateDialog(dialog, {}, true);
}

void AgentTable::GenerateAndPreview_InsertStatementsFromDataset(UpdateDialog& dialog) {
    mssqlApplyResult = false;
    UpdateSql = GenerateInsertIntoSl_FromDataSet();
    showUpdateDialog(dialog, {}, true);
}

void AgentTable::PrepareUpdateDialog(std::string_view script, std::string_view note, bool editable,
                                     UpdateDialog& dialog) {
    mssqlApplyResult = false;
    UpdateSql = splitLines(script);
    showUpdateDialog(dialog, std::string(note), editable);
}

void AgentTable::showUpdateDialog(UpdateDialog& dialog, std::string note, bool editable) {
    UpdateDialogContent content;
    content.script = join(UpdateSql, kCrLf);
    content.note = std::move(note);
    content.editable = editable;
    content.server = ServerNameFromConnectionString();
    content.database = MssqlDatabaseName;
    content.tunnel = MssqlLocalWebserver ? "-" : MssqlApplicationUrl;
    dialog.showModal(*this, content);
}

} // namespace tessix

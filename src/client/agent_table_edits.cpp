/*
 * Lets an AgentTable edit rows of one server table and send the changes as a script.
 * setTableForUpdates names the table. checkBeforeEdit and checkBeforePost run as the editor's
 * beforeEdit and beforePost hooks: the first records the primary key of the row being edited, the
 * second refuses a post that changed it. applyChanges turns the change log's delta into a script.
 * applyChanges and every preview go through showUpdateDialog, which stores the lines in
 * m_editScript and shows them modally with the connection details.
 */
#include "client/agent_table.h"
#include "protocol/agent_request.h"
#include "table/sql_text.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

void AgentTable::setTableForUpdates(std::string_view name) {
    m_editScript.setTableName(name);
    // With no command set, the "where 1=2" select returns no rows, so opening it yields the
    // table's columns without loading its data.
    if (commandText.empty())
        commandText = "select * from " + m_editScript.bracketedTableName() + " where 1=2";
}

std::string AgentTable::fieldLiteral(std::size_t columnIndex) const {
    return sqlLiteral(table().columns().at(columnIndex), editor().currentValues().at(columnIndex),
                      editTarget().dialect);
}

std::string AgentTable::currentKeyValue(const std::vector<std::string>& keyNames) const {
    return keyValueText(table().columns(), editor().currentValues(), keyNames);
}

void AgentTable::checkBeforeEdit() {
    if (!initialized())
        return;
    // Without a primary key no statement could name its row, so the edit is refused before it
    // starts.
    if (m_editScript.primaryKeyText().empty())
        throw Error("Error: Cannot update table, because there is no primary key specified");
    // A row added since the load is inserted with the values it has when applied: its key is still free.
    const std::optional<ChangeLog::RowChange> change =
        editor().changeLog().rowChange(table().rows()[editor().currentRow()].id);
    // Clearing the stored key makes checkBeforePost skip the key comparison for this row.
    if (change && change->kind == ChangeLog::Kind::Inserted) {
        m_keyBeingEdited.clear();
        return;
    }
    // The key text as it was when the edit began; checkBeforePost compares the row's key at post
    // time against it.
    m_keyBeingEdited = currentKeyValue(m_editScript.primaryKey());
}

void AgentTable::checkBeforePost() {
    // A new row has no key to keep; only an edit of an existing row is checked.
    if (!initialized() || editor().state() != TableEditor::State::Edit)
        return;
    // For example, a stored key "7" with the key column changed to "8" gives differing texts and
    // throws, so the post is refused. An empty stored key skips the check.
    if (!m_keyBeingEdited.empty() && m_keyBeingEdited != currentKeyValue(m_editScript.primaryKey()))
        throw Error("Error: Attempt to modify the primary key detected");
    // Cleared so a later post of another row is not compared against this key.
    m_keyBeingEdited.clear();
}

void AgentTable::applyChanges(UpdateDialog& dialog) {
    // Lines of an earlier script are dropped first, so a failed check below leaves no stale
    // script.
    m_editScript.setLines({});
    if (m_editScript.primaryKeyText().empty())
        throw Error("Cannot update changes because table primary key has not been defined");
    if (m_editScript.bracketedTableName().empty())
        throw Error("Cannot proceed to apply updates. mssql table not defined");
    Delta delta = editor().changeLog().delta(table());
    ChangeScript script =
        changeScriptOfDelta(editTarget(), delta, m_editScript.enableIdentityInsert, onScriptProgress);
    std::string note;
    // Rows whose changes are all to NULL or empty text are left out of the script; their keys are
    // listed in the note shown with it.
    if (!script.unwritableRows.empty())
        note = "Not sent: rows whose changes are all to NULL or to an empty text, which are not written "
               "(keys: " +
               join(script.unwritableRows, ", ") + ")";
    showUpdateDialog(dialog, std::move(script.lines), note, true);
    // The change log is merged only when the script ran completely; otherwise its changes stay
    // pending.
    if (m_editScript.executedCompletely())
        editor().mergeChangeLog();
}

std::string AgentTable::updateStatementOfCurrentRow() const {
    return updateStatementOfRow(editTarget(), table().columns(), editor().currentValues());
}

std::string AgentTable::selectOfCurrentRow(const std::vector<std::size_t>& columnIndices) const {
    return selectOfRow(table().columns(), editor().currentValues(), columnIndices, editTarget().dialect);
}

std::vector<std::string> AgentTable::tableUpdateScript() const {
    return updateScriptOfTable(editTarget(), table());
}

std::vector<std::string> AgentTable::tableInsertScript() const {
    return insertScriptOfTable(editTarget(), table());
}

void AgentTable::previewUpdateScript(UpdateDialog& dialog) {
    showUpdateDialog(dialog, tableUpdateScript(), {}, true);
}

void AgentTable::previewInsertScript(UpdateDialog& dialog) {
    showUpdateDialog(dialog, tableInsertScript(), {}, true);
}

void AgentTable::previewScript(std::string_view script, std::string_view note, bool editable,
                               UpdateDialog& dialog) {
    showUpdateDialog(dialog, splitLines(script), std::string(note), editable);
}

void AgentTable::showUpdateDialog(UpdateDialog& dialog, std::vector<std::string> lines, std::string note,
                                  bool editable) {
    m_editScript.setLines(std::move(lines));
    UpdateDialogContent content;
    // The dialog gets the script as one text, with its lines joined by CR LF.
    content.script = join(m_editScript.lines(), kCrLf);
    content.note = std::move(note);
    content.editable = editable;
    content.server = m_settings.serverName();
    content.database = m_settings.mssqlDatabaseName;
    // With the local webserver the tunnel shows "-" instead of the application URL.
    content.tunnel = m_settings.mssqlLocalWebserver ? "-" : m_settings.mssqlApplicationUrl;
    dialog.showModal(*this, content);
}

} // namespace tessix

/*
 * Holds the key, table and script state of one result's edits. Combined with connection settings,
 * it gives the EditTarget that the statement builders take.
 */
#include "client/edit_script.h"

#include "protocol/agent_request.h"
#include "util/strings.h"

namespace tessix {

void EditScript::setPrimaryKey(std::string_view keyText) {
    m_primaryKeyText = keyText;
    m_primaryKey.clear();
    for (std::string_view name : splitView(keyText, ","))
        if (!trimView(name).empty())
            m_primaryKey.push_back(trim(name));
}

void EditScript::setTableName(std::string_view name) {
    // The name is trimmed, stripped of every bracket, then bracketed once: "[dbo].[T]" becomes
    // "[dbo.T]".
    m_bracketedTableName = "[" + replaceAll(replaceAll(trim(name), "[", ""), "]", "") + "]";
}

EditTarget EditScript::target(const AgentConnectionSettings& settings) const {
    EditTarget target;
    // The brackets come off again for the target, giving "dbo.T".
    target.tableName = replaceAll(replaceAll(m_bracketedTableName, "[", ""), "]", "");
    target.primaryKey = m_primaryKey;
    target.primaryKeyText = m_primaryKeyText;
    target.insertPrimaryKey = insertPrimaryKey;
    target.phpAgent = contains(settings.mssqlApplicationUrl, ".php");
    target.dialect =
        usesCompactPage(settings.mssqlConnectionString) ? SqlDialect::Sqlite : SqlDialect::SqlServer;
    return target;
}

void EditScript::setLines(std::vector<std::string> lines) {
    m_lines = std::move(lines);
    // A new script has neither run nor succeeded, so executedCompletely() stays false until both
    // flags are set again.
    m_executed = false;
    m_succeeded = false;
}

} // namespace tessix

#pragma once

#include "client/agent_connection_settings.h"
#include "table/edit_statements.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// Where the edits of a result go and the script last made of them: the table and key the statements
// address, how inserts are written, the script shown in the update dialog and whether it went through.
class EditScript {
public:
    // Stores the key (column names separated by ",").
    void setPrimaryKey(std::string_view keyText);
    // Key columns separated by ",", as given.
    const std::string& primaryKeyText() const { return m_primaryKeyText; }
    // The key columns, trimmed.
    const std::vector<std::string>& primaryKey() const { return m_primaryKey; }

    // Stores "[" + name + "]" (brackets removed, trimmed).
    void setTableName(std::string_view name);
    // "[" + name + "]", or empty before a table was named.
    const std::string& bracketedTableName() const { return m_bracketedTableName; }

    // Generated inserts write the key columns.
    bool insertPrimaryKey = true;
    // The change script starts with the identity-insert line.
    bool enableIdentityInsert = false;

    // What statements address and how rows are identified, for an agent reached with `settings`.
    EditTarget target(const AgentConnectionSettings& settings) const;

    // The script last put into the update dialog, with its state reset: not applied yet.
    void setLines(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return m_lines; }
    // "Execute" was pressed in the dialog, and whether every chunk went through.
    void markExecuted() { m_executed = true; }
    void setSucceeded(bool succeeded) { m_succeeded = succeeded; }
    bool executed() const { return m_executed; }
    bool executedCompletely() const { return m_executed && m_succeeded; }

private:
    std::string m_primaryKeyText;
    std::vector<std::string> m_primaryKey;
    std::string m_bracketedTableName;
    std::vector<std::string> m_lines;
    bool m_executed = false;
    bool m_succeeded = false;
};

} // namespace tessix

/*
 * Runs the agent's operations. Each method sets "mode" and its other fields as post variables,
 * sends them with sendRequest or sendTolerant and reads m_replyText. Methods that return a table
 * load the reply's "table1" section into this table through loadReplySection, which also saves the
 * data packet when debugging; the others hand back the reply text. A false result means the
 * request failed or was cancelled.
 */
#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/statement_messages.h"
#include "protocol/agent_request.h"
#include "protocol/reply_sections.h"
#include "table/data_packet.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <algorithm>
#include <array>

namespace tessix {

void AgentTable::setField(std::string_view name, std::string_view plainValue) {
    // The value is stored scrambled among the transport's post variables, from which sendRequest
    // builds the request.
    setScrambledField(m_transport.postVariables(), name, plainValue);
}

void AgentTable::saveDataPacketWhenDebugging() const {
    if (clientEnvironment().debug && table().isOpen())
        diagnosticFiles().writeDataPacket(dataPacketXml(table()));
}

void AgentTable::loadReplySection(std::string_view sectionName) {
    setAgentUrl(m_settings.mssqlApplicationUrl);
    loadReplyTable(m_replyText, sectionName);
    saveDataPacketWhenDebugging();
}

bool AgentTable::testConnection() {
    setField("mode", "test_http");
    // A connection counts as working only when the reply holds the "[tessix version]" marker.
    return sendRequest() && contains(m_replyText, "[tessix version]");
}

bool AgentTable::loadDatabases() {
    setField("mode", "get_databases");
    if (!sendRequest())
        return false;
    loadReplySection("table1");
    return true;
}

std::vector<std::string> AgentTable::databaseNames() {
    std::vector<std::string> names;
    if (!loadDatabases())
        return names;
    const std::vector<Column>& columns = table().columns();
    // The column is matched against "name" ignoring case; if there is no such column, the list
    // comes back empty.
    auto column = std::find_if(columns.begin(), columns.end(),
                               [](const Column& c) { return equalsIgnoreCase(c.name, "name"); });
    if (column == columns.end())
        return names;
    // Only string values are taken; values of any other type are skipped.
    for (const Row& row : table().rows())
        if (const auto* name = std::get_if<std::string>(&row.values[size_t(column - columns.begin())]))
            names.push_back(*name);
    std::sort(names.begin(), names.end());
    return names;
}

bool AgentTable::fetchDatabaseObjects(std::string& text) {
    setField("mode", "get_db_objects");
    if (!sendRequest())
        return false;
    text = m_replyText;
    return true;
}

bool AgentTable::fetchDatabaseDdl(std::string& text) {
    setField("mode", "get_db_schema");
    // sendTolerant sends with no receive timeout and with simple error markers in the reply
    // ignored.
    if (!sendTolerant())
        return false;
    text = m_replyText;
    return true;
}

bool AgentTable::fetchObjectText(std::string_view objectName, std::string& text) {
    setField("mode", "get_object_text");
    setField("object_name", objectName);
    if (!sendRequest())
        return false;
    text = objectTextOfReply(m_replyText);
    return true;
}

bool AgentTable::execSql() {
    m_transport.multipartPost = true;
    setField("mode", "exec_sql");
    setField("sql", commandText);
    if (!sendRequest())
        return false;
    diagnosticFiles().writeAppResult(m_replyText);
    return true;
}

bool AgentTable::openResultSet() {
    m_transport.multipartPost = true;
    setField("mode", "open_sql");
    setField("sql", commandText);
    // The data set is reset and hasResultSet cleared before sending, so a failed or empty request
    // leaves no earlier result behind.
    resetDataSet();
    m_requestState.hasResultSet = false;
    if (commandText.empty() || !sendRequest())
        return false;
    diagnosticFiles().writeLastResultSet(m_replyText);
    // A "message" section means the statement returned no rows. The message is shown as info, and
    // true is returned with hasResultSet still false.
    if (std::string message = getReplySection(m_replyText, "message"); !message.empty()) {
        m_reporter->showInfo(message);
        return true;
    }
    m_requestState.hasResultSet = true;
    setAgentUrl(m_settings.mssqlApplicationUrl);
    // Every table in the reply is parsed, but only "table1" is loaded into this table.
    parseAllTables(m_replyText);
    loadParsedTable("table1");
    saveDataPacketWhenDebugging();
    return true;
}

bool AgentTable::openTableSchema(std::string_view tableName) {
    m_transport.multipartPost = true;
    setField("mode", "get_table_schema2");
    setField("table_name", tableName);
    if (!sendRequest())
        return false;
    loadReplySection("table1");
    return true;
}

bool AgentTable::executeChunk(std::string_view sqlChunk) {
    setField("mode", "batch_update");
    setField("sql", sqlChunk);
    if (!sendRequest())
        return false;
    // The statements' own messages are shown as errors, yet the call still returns true; false
    // means only that the request itself failed.
    for (const std::string& message : statementMessages(m_replyText))
        m_reporter->showError(message);
    return true;
}

bool AgentTable::createForeignKey(std::string_view tableNameFK, std::string_view fieldNameFK,
                                  std::string_view tableNamePK, std::string_view fieldNamePK) {
    const std::array<std::string_view, 4> names = {tableNameFK, fieldNameFK, tableNamePK, fieldNamePK};
    // The four names are joined by "|" into one line, so a name holding "|" or a line break would
    // shift the fields. Such a name is refused before anything is sent.
    for (std::string_view name : names)
        if (name.find_first_of("|\r\n") != std::string_view::npos)
            throw Error("Invalid name for a foreign key: \"" + std::string(name) + "\"");
    setField("mode", "exec_sql");
    setField("sql",
             "tessix create_foreign_key " + join(std::vector<std::string>(names.begin(), names.end()), "|"));
    return sendRequest();
}

bool AgentTable::setTablePrimaryKey(std::string_view tableName, std::string_view primaryKey) {
    setField("mode", "set_table_primarykey");
    setField("tableName", tableName);
    setField("primarykey", primaryKey);
    return sendRequest();
}

} // namespace tessix

/*
 * Implements the two database sources. The agent source writes the connection string into the
 * client's settings before each call. The direct source turns exceptions from LocalDatabases into
 * error boxes and empty or false answers.
 */
#include "workspace/dialogs/database_source.h"

#include "client/agent_table.h"
#include "util/reporter.h"
#include "workspace/dialogs/local_databases.h"

#include <algorithm>

namespace tessix {

std::vector<std::string> AgentDatabaseSource::databases(const std::string& connectionString) {
    // The string is assigned into the client's settings, so later requests of the same client
    // still carry it.
    m_client.settings().mssqlConnectionString = connectionString;
    return m_client.databaseNames();
}

bool AgentDatabaseSource::test(const std::string& connectionString) {
    m_client.settings().mssqlConnectionString = connectionString;
    return m_client.loadDatabases();
}

std::vector<std::string> DirectDatabaseSource::databases(const std::string& connectionString) {
    try {
        std::vector<std::string> names = m_databases.databaseNames(connectionString);
        // Sorted here because LocalDatabases returns names in the order they come.
        std::sort(names.begin(), names.end());
        return names;
    } catch (const std::exception& error) {
        m_reporter.showError(error.what());
        return {};
    }
}

bool DirectDatabaseSource::test(const std::string& connectionString) {
    try {
        m_databases.connect(connectionString);
        return true;
    } catch (const std::exception& error) {
        m_reporter.showError(error.what());
        return false;
    }
}

} // namespace tessix

/*
 * Lets the desktop list and try this machine's databases without a running local agent. It opens
 * each connection in this process through the same page kinds the agent uses. openDirectly picks
 * the page kind and opens the connection; databaseNames and connect both go through it.
 */
#include "local_databases/in_process_local_databases.h"

#include "agent/db/connection.h"
#include "agent/local_host.h"
#include "agent/page.h"
#include "agent/providers/odbc/mssql_page.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "agent/providers/sqlite/sqlite_page.h"
#include "agent/web_config.h"
#include "client/local_agent_host.h"
#include "protocol/agent_request.h"

namespace tessix {

namespace {

// Opens the connection the way the local agent would open it for this connection string.
std::unique_ptr<DbConnection> openDirectly(const std::string& connectionString) {
    const std::filesystem::path folder = localAgentFolder();
    const PageKind kind =
        usesCompactPage(connectionString) ? sqlitePageKind(localHostDataFolders(folder)) : mssqlPageKind();
    RequestCancellation notCancelled;
    return kind.open(connectionString, folder, readWebConfig(folder), notCancelled);
}

} // namespace

std::vector<std::string> InProcessLocalDatabases::databaseNames(const std::string& connectionString) {
    std::unique_ptr<DbConnection> connection = openDirectly(connectionString);
    // A compact-page connection is one database file, so its own name is the only entry.
    if (usesCompactPage(connectionString))
        return {connection->databaseName()};
    std::vector<std::string> names;
    auto reader = connection->query(std::string(mssql::kDatabases), {}, kDefaultCommandTimeout);
    std::vector<CellValue> cells;
    while (reader->nextRow()) {
        reader->readRow(cells);
        // Only the first column is read; rows whose first cell is empty or NULL are skipped.
        if (!cells.empty() && !cells.front().isNull)
            names.push_back(cells.front().text);
    }
    return names;
}

void InProcessLocalDatabases::connect(const std::string& connectionString) {
    // Succeeds once opening returns; the connection is destroyed at the end of this statement.
    openDirectly(connectionString);
}

} // namespace tessix

/*
 * Gives the database dialogs two ways to list databases and test a connection string.
 * AgentDatabaseSource goes through a client: it writes the string into the client's
 * MssqlConnectionString setting and then calls the client. DirectDatabaseSource opens the
 * connection in this process with the same page kind, folder and web config that the local agent
 * would use. It catches any std::exception, hands the message to the reporter and returns an empty
 * list or false.
 */
#include "ui/dialogs/database_source.h"

#include "agent/db/connection.h"
#include "agent/local_host.h"
#include "agent/page.h"
#include "agent/providers/odbc/mssql_page.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "agent/providers/sqlite/sqlite_page.h"
#include "agent/web_config.h"
#include "client/agent_table.h"
#include "client/local_agent_host.h"
#include "protocol/agent_request.h"
#include "util/reporter.h"

#include <algorithm>

namespace tessix {

namespace {

// Opens the connection the way the local agent would open it for this connection string.
std::unique_ptr<DbConnection> openDirectly(const std::string& connectionString) {
    const std::filesystem::path folder = localAgentFolder();
    // A string that usesCompactPage accepts opens as a SQLite page over the data folders of the
    // local agent folder; any other string opens as an MS SQL page.
    const PageKind kind =
        usesCompactPage(connectionString) ? sqlitePageKind(localHostDataFolders(folder)) : mssqlPageKind();
    // A fresh cancellation object that nothing here cancels, because this open belongs to no agent
    // request.
    RequestCancellation notCancelled;
    return kind.open(connectionString, folder, readWebConfig(folder), notCancelled);
}

// A compact connection holds a single database, so its own name is the whole list. Otherwise the
// first column of each row of the mssql::kDatabases statement is used, and rows that are empty or
// null there are skipped.
std::vector<std::string> databaseNames(DbConnection& connection, bool compact) {
    if (compact)
        return {connection.databaseName()};
    std::vector<std::string> names;
    auto reader = connection.query(std::string(mssql::kDatabases), {}, kDefaultCommandTimeout);
    std::vector<CellValue> cells;
    while (reader->nextRow()) {
        // The same cells vector is refilled for each row.
        reader->readRow(cells);
        if (!cells.empty() && !cells.front().isNull)
            names.push_back(cells.front().text);
    }
    return names;
}

} // namespace

std::vector<std::string> AgentDatabaseSource::databases(const std::string& connectionString) {
    // The setting is overwritten before each call and not restored, so the client keeps the last
    // string it was given.
    m_client.settings().MssqlConnectionString = connectionString;
    return m_client.GetDatabasesSl();
}

bool AgentDatabaseSource::test(const std::string& connectionString) {
    m_client.settings().MssqlConnectionString = connectionString;
    return m_client.GetDatabases();
}

std::vector<std::string> DirectDatabaseSource::databases(const std::string& connectionString) {
    try {
        auto connection = openDirectly(connectionString);
        std::vector<std::string> names = databaseNames(*connection, usesCompactPage(connectionString));
        // Sorted so the list is in name order whatever order the server returned, e.g. {"sales",
        // "archive"} becomes {"archive", "sales"}.
        std::sort(names.begin(), names.end());
        return names;
    } catch (const std::exception& error) {
        // On failure the caller gets an empty list, the same result as a server with no databases.
        m_reporter.showError(error.what());
        return {};
    }
}

bool DirectDatabaseSource::test(const std::string& connectionString) {
    try {
        // The opened connection is a temporary and is closed at once; the test passes whenever the
        // open does not throw.
        openDirectly(connectionString);
        return true;
    } catch (const std::exception& error) {
        m_reporter.showError(error.what());
        return false;
    }
}

} // namespace tessix

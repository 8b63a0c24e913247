/*
 * Builds the PageKind for SQL Server over ODBC, with the main version line, the main row cap,
 * non-compact output and a shared MssqlCatalog. Its open function ignores the path and
 * cancellation arguments and opens an OdbcConnection on the connection string translated for the
 * configured ODBC driver.
 */
#include "agent/providers/odbc/mssql_page.h"

#include "agent/providers/odbc/mssql_catalog.h"
#include "agent/providers/odbc/odbc_connection.h"
#include "protocol/reply_framing.h"

namespace tessix {

PageKind mssqlPageKind() {
    PageKind kind;
    kind.versionLine = std::string(kAgentVersionMain);
    kind.maxRows = kMainPageRowCap;
    kind.compact = false;
    kind.open = [](const std::string& connectionString, const std::filesystem::path&, const WebConfig& config,
                   RequestCancellation&) {
        return std::make_unique<OdbcConnection>(
            translateConnectionString(connectionString, config.odbcDriver));
    };
    kind.catalog = std::make_shared<MssqlCatalog>();
    return kind;
}

} // namespace tessix

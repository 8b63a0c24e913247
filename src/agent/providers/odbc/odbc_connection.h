#pragma once

#include "agent/db/connection.h"
#include "agent/providers/odbc/odbc_connection_string.h"

namespace tessix {

struct OdbcHandles;

// A SQL Server connection through ODBC (unixODBC with the driver the settings name).
class OdbcConnection : public DbConnection {
public:
    // Throws Error with the driver's message when the connection cannot be opened.
    explicit OdbcConnection(const OdbcConnectionSettings& settings);
    ~OdbcConnection() override;
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    std::string serverVersion() override;
    std::string databaseName() override;
    std::unique_ptr<ResultReader> query(const std::string& sql, const std::vector<std::string>& parameters,
                                        std::optional<std::chrono::seconds> timeout) override;
    void interrupt() override;
    void execute(const std::string& sql, const std::vector<std::string>& parameters,
                 std::optional<std::chrono::seconds> timeout) override;

private:
    std::unique_ptr<OdbcHandles> m_handles;
};

// The server's own text of a driver message: the leading "[vendor][driver][server]" tags removed.
std::string serverMessageOf(std::string_view diagnostic);

} // namespace tessix

#pragma once

#include <string>
#include <vector>

namespace tessix {

// This machine's databases, reached without a request: SQL Server over ODBC with the driver of the local
// agent's "web.config", and a database file of the compact page. The desktop program provides the
// implementation; the dialog models see only this.
class LocalDatabases {
public:
    virtual ~LocalDatabases() = default;
    // The databases of the server (or the file) a connection string names, in the order they come; throws
    // on a failure.
    virtual std::vector<std::string> databaseNames(const std::string& connectionString) = 0;
    // Opens a connection with the full connection string and closes it again; throws on a failure.
    virtual void connect(const std::string& connectionString) = 0;
};

} // namespace tessix

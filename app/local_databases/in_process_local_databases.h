#pragma once

#include "workspace/dialogs/local_databases.h"

namespace tessix {

// Opens this machine's databases in this process with the agent's own page code, the way the local agent
// would open them for the connection string: the compact page for a database file, else the main page.
class InProcessLocalDatabases : public LocalDatabases {
public:
    std::vector<std::string> databaseNames(const std::string& connectionString) override;
    void connect(const std::string& connectionString) override;
};

} // namespace tessix

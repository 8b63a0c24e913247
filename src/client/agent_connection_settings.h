#pragma once

#include <string>

namespace tessix {

// Where and how a client object reaches its agent. Every request's object takes a copy of the main
// client's settings.
struct AgentConnectionSettings {
    bool mssqlLocalWebserver = false;
    std::string mssqlApplicationUrl; // "<auto>" or a URL with "{port}" for the local agent host
    std::string tessixUserName;
    std::string tessixPassword; // in clear
    std::string mssqlConnectionString;
    std::string mssqlDatabaseName;
    std::string settingsFolder;   // folder of the diagnostic files
    std::string tessixInstanceId; // the running copy's session id, prefix of per-copy files

    // The lower-cased "data source=" value of the connection string, up to its ";", trimmed.
    std::string serverName() const;
};

} // namespace tessix

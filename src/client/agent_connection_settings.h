#pragma once

#include <string>

namespace tessix {

// Where and how a client object reaches its agent. Every request's object takes a copy of the main
// client's settings.
struct AgentConnectionSettings {
    bool MssqlLocalWebserver = false;
    std::string MssqlApplicationUrl; // "<auto>" or a URL with "{port}" for the local agent host
    std::string TessixUserName;
    std::string TessixPassword; // in clear
    std::string MssqlConnectionString;
    std::string MssqlDatabaseName;
    std::string SettingsFolder;   // folder of the diagnostic files
    std::string TessixInstanceId; // the running copy's session id, prefix of per-copy files

    // The lower-cased "data source=" value of the connection string, up to its ";", trimmed.
    std::string serverName() const;
};

} // namespace tessix

#pragma once

#include <string>
#include <vector>

namespace tessix {

class AgentTable;
class LocalDatabases;
class Reporter;

// Where the connection-string builder and the connection frame get server and database lists and test a
// connection string: through the agent (tunnelling) or directly from this machine.
class DatabaseSource {
public:
    virtual ~DatabaseSource() = default;
    // The builder shows the "Http Tunnel" marker for a source that goes through the agent.
    virtual bool throughAgent() const = 0;
    // Servers to offer.
    virtual std::vector<std::string> servers() = 0;
    // The databases of the server a connection string (without catalog) names, sorted; empty after a
    // failure, which has been shown.
    virtual std::vector<std::string> databases(const std::string& connectionString) = 0;
    // Connects with the full connection string; false after a failure, which has been shown.
    virtual bool test(const std::string& connectionString) = 0;
};

// Through the agent, with a prepared client object (URL and account set).
class AgentDatabaseSource : public DatabaseSource {
public:
    explicit AgentDatabaseSource(AgentTable& client) : m_client(client) {}

    bool throughAgent() const override { return true; }
    // The agent offers no server list.
    std::vector<std::string> servers() override { return {}; }
    std::vector<std::string> databases(const std::string& connectionString) override;
    bool test(const std::string& connectionString) override;

private:
    AgentTable& m_client;
};

// Directly from this machine, through its local databases. Errors are shown as error boxes.
class DirectDatabaseSource : public DatabaseSource {
public:
    // `knownServers` are offered as the server list (this machine has no server announcement to ask).
    DirectDatabaseSource(LocalDatabases& databases, Reporter& reporter, std::vector<std::string> knownServers)
        : m_databases(databases), m_reporter(reporter), m_knownServers(std::move(knownServers)) {}

    bool throughAgent() const override { return false; }
    std::vector<std::string> servers() override { return m_knownServers; }
    std::vector<std::string> databases(const std::string& connectionString) override;
    bool test(const std::string& connectionString) override;

private:
    LocalDatabases& m_databases;
    Reporter& m_reporter;
    std::vector<std::string> m_knownServers;
};

} // namespace tessix

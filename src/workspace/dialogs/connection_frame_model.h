#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tessix {

class AgentTable;
class DatabaseSource;
class LocalDatabases;
class Reporter;
class ProjectList;
struct Project;

// The account a URL gets when no project uses it.
inline constexpr const char* kDefaultAgentUserName = "tessix_user1";
// The name of a project that has not been named yet.
inline constexpr const char* kUnnamedProject = "<new project>";

// The connection fields of a project as the connection frame edits them.
struct ConnectionFields {
    std::string projectName;
    bool tunnelling = false;
    std::string url;
    std::string userName = kDefaultAgentUserName;
    std::string password; // as typed, or "ENC-" + scrambled once the field was left
    std::string connectionString;
    std::string database;

    bool operator==(const ConnectionFields&) const = default;
};

// The connection frame without its window: project name, local or remote agent, agent URL and account,
// connection string and database. It owns the client object used for tests and database lists.
class ConnectionFrameModel {
public:
    // Without tunnelling, database lists and tests go to `localDatabases`.
    ConnectionFrameModel(const ProjectList& projects, Reporter& reporter, LocalDatabases& localDatabases);
    ~ConnectionFrameModel();
    ConnectionFrameModel(const ConnectionFrameModel&) = delete;
    ConnectionFrameModel& operator=(const ConnectionFrameModel&) = delete;

    ConnectionFields fields;

    // The distinct agent URLs of the project list (letter case ignored, the first spelling kept).
    std::vector<std::string> buildTransportsList() const;
    // A URL was chosen or typed: the account of the project with exactly this URL, else the default one.
    void urlChosen(const std::string& url);
    // The password field was left: a password not yet in the "ENC-" form takes it.
    void passwordLeft();
    // The connection string field was left: the database becomes its catalog.
    void connectionStringLeft();
    // A database was chosen: the connection string is rebuilt with it as catalog.
    void databaseChosen(const std::string& database);

    // Leaves the password field, then gives the client object the frame's connection.
    void preparePreviewConnection();
    // The checks before a project is written (the name ones only with `checkName`); each failure is shown
    // and makes the answer false.
    bool validateProject(bool checkName);
    // Validates without the name check and asks the agent for the database list; true when it answered.
    bool testConnection();
    // The source of server and database lists for the builder: the agent with tunnelling, else this
    // machine. Prepares the client object first.
    std::unique_ptr<DatabaseSource> databaseSource();
    // The sorted databases of the connection string's server (empty after a failure, which was shown).
    std::vector<std::string> listDatabases();

    // Writes the frame into a project (password in its "ENC-" form, catalog as default database).
    void fillIntoProjectX(Project& project);
    // Shows a project, or another frame's fields.
    void loadFromProjectX(const Project& project);
    void loadFromFrameX(const ConnectionFrameModel& other);

    AgentTable& client() { return *m_client; }
    Reporter& reporter() const { return m_reporter; }
    LocalDatabases& localDatabases() const { return m_localDatabases; }
    const ProjectList& projects() const { return m_projects; }

private:
    bool fail(const std::string& message) const;

    const ProjectList& m_projects;
    Reporter& m_reporter;
    LocalDatabases& m_localDatabases;
    std::unique_ptr<AgentTable> m_client;
};

} // namespace tessix

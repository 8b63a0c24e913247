/*
 * Keeps the editable fields of a project's connection frame and turns them into a project, a
 * preview connection or a database list. The frame reads the project list for agent URLs, accounts
 * and servers, reports problems through the Reporter, and owns an AgentTable client.
 * preparePreviewConnection rewrites that client's settings from the fields before each check or
 * query. passwordLeft brings a plain password into scrambled form. fillIntoProjectX and
 * loadFromProjectX copy the fields to and from a Project.
 */
#include "workspace/dialogs/connection_frame_model.h"

#include "client/agent_table.h"
#include "project/connection_string.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_password.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/dialogs/connection_details.h"
#include "workspace/dialogs/database_source.h"

#include <algorithm>

namespace tessix {

namespace {

// A password starting with this prefix counts as already scrambled and is not scrambled again.
constexpr std::string_view kScrambledPrefix = "ENC-";

// The distinct servers of the project list's connection strings, for the direct server list.
std::vector<std::string> knownServers(const ProjectList& projects) {
    std::vector<std::string> servers;
    for (int i = 0; i < projects.size(); ++i) {
        const std::string server = trim(parseConnectionDetails(projects.at(i).type1ConnectionString).server);
        // Servers are compared exactly after trimming, so two spellings that differ only in letter
        // case stay two entries.
        if (!server.empty() && std::find(servers.begin(), servers.end(), server) == servers.end())
            servers.push_back(server);
    }
    std::sort(servers.begin(), servers.end());
    return servers;
}

// The agent URLs a project may name: http and https alike.
bool hasAgentScheme(const std::string& url) {
    const std::string lower = toLowerAscii(trim(url));
    return startsWith(lower, "http://") || startsWith(lower, "https://");
}

} // namespace

ConnectionFrameModel::ConnectionFrameModel(const ProjectList& projects, Reporter& reporter,
                                           LocalDatabases& localDatabases)
    : m_projects(projects), m_reporter(reporter), m_localDatabases(localDatabases),
      m_client(std::make_unique<AgentTable>(reporter)) {
    // A new frame starts with the default agent password, already scrambled, so passwordLeft
    // leaves it as it is.
    fields.password = scrambledPasswordForm(defaultAgentPassword());
}

ConnectionFrameModel::~ConnectionFrameModel() = default;

std::vector<std::string> ConnectionFrameModel::buildTransportsList() const {
    std::vector<std::string> urls;
    std::vector<std::string> seen;
    for (int i = 0; i < m_projects.size(); ++i) {
        const std::string& url = m_projects.at(i).tessixUrl;
        const std::string key = toLowerAscii(trim(url));
        // URLs are compared trimmed and lower-cased, but the first spelling met is the one listed.
        if (key.empty() || std::find(seen.begin(), seen.end(), key) != seen.end())
            continue;
        seen.push_back(key);
        urls.push_back(url);
    }
    return urls;
}

void ConnectionFrameModel::urlChosen(const std::string& url) {
    fields.url = url;
    for (int i = 0; i < m_projects.size(); ++i) {
        const Project& project = m_projects.at(i);
        // The URL is compared exactly here, and the first project with that URL supplies the
        // account; with no such project the default account is used.
        if (project.tessixUrl == url) {
            fields.userName = project.tessixUserName;
            fields.password = project.tessixPassword;
            return;
        }
    }
    fields.userName = kDefaultAgentUserName;
    fields.password = scrambledPasswordForm(defaultAgentPassword());
}

void ConnectionFrameModel::passwordLeft() {
    // An empty field stays empty, so that the check for a missing password still sees it.
    if (!fields.password.empty() && !startsWith(fields.password, kScrambledPrefix))
        fields.password = scrambledPasswordForm(fields.password);
}

void ConnectionFrameModel::connectionStringLeft() {
    // Each time the connection string is left, the database field follows the string's catalog.
    fields.database = catalogFromConnectionString(fields.connectionString);
}

void ConnectionFrameModel::databaseChosen(const std::string& database) {
    ConnectionDetails details = parseConnectionDetails(fields.connectionString);
    details.database = database;
    // Rebuilding the string also normalises key spellings and quoting, not only the catalog.
    fields.connectionString = buildConnectionString(details, true);
    fields.database = database;
}

void ConnectionFrameModel::preparePreviewConnection() {
    // The password is scrambled first so that the unscramble below always gets the stored form.
    passwordLeft();
    AgentTable& client = *m_client;
    client.settings().mssqlLocalWebserver = !fields.tunnelling;
    // Without tunnelling, the client is set to the local web server and the literal "<auto>",
    // whatever the URL field holds.
    client.settings().mssqlApplicationUrl = fields.tunnelling ? fields.url : "<auto>";
    client.settings().mssqlConnectionString = fields.connectionString;
    client.settings().mssqlDatabaseName = fields.database;
    client.settings().tessixUserName = fields.userName;
    try {
        client.settings().tessixPassword = unscramblePassword(fields.password);
    } catch (const Error&) {
        // A damaged scrambled password is sent as it stands; the agent then refuses the account.
        client.settings().tessixPassword = fields.password;
    }
}

bool ConnectionFrameModel::fail(const std::string& message) const {
    m_reporter.showError(message);
    return false;
}

bool ConnectionFrameModel::validateProject(bool checkName) {
    // The client settings are refreshed from the fields even when a check below fails.
    preparePreviewConnection();
    if (checkName) {
        const std::string name = trim(fields.projectName);
        if (name.empty() || name == kUnnamedProject)
            return fail("Please enter a project name");
        if (m_projects.findProject(name) != -1)
            return fail("There is another project named " + name);
    }
    // An empty URL takes the first known agent URL, even without tunnelling and before the
    // tunnelling checks.
    if (trim(fields.url).empty()) {
        const std::vector<std::string> urls = buildTransportsList();
        if (!urls.empty())
            fields.url = urls.front();
    }
    if (fields.tunnelling) {
        if (trim(fields.url).empty())
            return fail("Please enter the url to the tessix service");
        if (!hasAgentScheme(fields.url))
            return fail("Project url should start with http:// or https://");
        if (trim(fields.userName).empty())
            return fail("Please supply a username to the transport.");
        if (fields.password.empty())
            return fail("Please supply a password to the transport.");
    }
    if (trim(fields.connectionString).empty())
        return fail("Please enter a connection string.");
    return true;
}

bool ConnectionFrameModel::testConnection() {
    // Passing false skips the project-name checks, so a connection can be tested before the
    // project is named.
    if (!validateProject(false))
        return false;
    preparePreviewConnection();
    // The test succeeds only when the client loads the database list.
    return m_client->loadDatabases();
}

std::unique_ptr<DatabaseSource> ConnectionFrameModel::databaseSource() {
    preparePreviewConnection();
    if (fields.tunnelling)
        return std::make_unique<AgentDatabaseSource>(*m_client);
    // The direct source gets the servers of the saved projects as its choices.
    return std::make_unique<DirectDatabaseSource>(m_localDatabases, m_reporter, knownServers(m_projects));
}

std::vector<std::string> ConnectionFrameModel::listDatabases() {
    ConnectionDetails details = parseConnectionDetails(fields.connectionString);
    // The list is asked for with the current connection string, minus its Initial Catalog item.
    return databaseSource()->databases(buildConnectionString(details, false));
}

void ConnectionFrameModel::fillIntoProjectX(Project& project) {
    // The stored password is always in scrambled form, unless it is empty.
    passwordLeft();
    project.projectName = trim(fields.projectName);
    project.localWebServer = !fields.tunnelling;
    project.tessixUrl = fields.url;
    project.tessixUserName = fields.userName;
    project.tessixPassword = fields.password;
    project.type1ConnectionString = fields.connectionString;
    // The default database is taken from the connection string, not from the database field.
    project.defaultDatabase = catalogFromConnectionString(fields.connectionString);
}

void ConnectionFrameModel::loadFromProjectX(const Project& project) {
    fields.projectName = project.projectName;
    fields.tunnelling = !project.localWebServer;
    fields.url = project.tessixUrl;
    fields.userName = project.tessixUserName;
    fields.password = project.tessixPassword;
    fields.connectionString = project.type1ConnectionString;
    // The database field is derived from the connection string rather than copied from the
    // project.
    connectionStringLeft();
}

void ConnectionFrameModel::loadFromFrameX(const ConnectionFrameModel& other) {
    // Only the fields are copied; the project list, reporter, local databases and client stay this
    // frame's own.
    fields = other.fields;
}

} // namespace tessix

#include "cli/agent_connection.h"

#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "project/project_list.h"
#include "project/project_password.h"

#include <istream>

namespace tessix {

namespace {

void connectToProject(const SharedOptions& options, AgentTable& client) {
    if (options.url || options.user || options.password || options.connectionString || options.local)
        throw UsageError("--project replaces --url, --user, --password, --connection-string and --local");
    const Project project = findProject(*options.project);
    client.settings().MssqlLocalWebserver = project.LocalWebServer;
    client.settings().MssqlApplicationUrl = project.LocalWebServer ? "<auto>" : project.TessixUrl;
    client.settings().TessixUserName = project.LocalWebServer ? "" : project.TessixUserName;
    client.settings().TessixPassword =
        project.LocalWebServer ? "" : unscramblePassword(project.TessixPassword);
    client.settings().MssqlConnectionString = project.Type1ConnectionString;
}

void connectToOptions(const SharedOptions& options, std::istream& in, AgentTable& client) {
    if (!options.connectionString)
        throw UsageError("--connection-string (or --project) is needed");
    const bool anyAccount = options.url || options.user || options.password;
    if (options.local && anyAccount)
        throw UsageError("--local replaces --url, --user and --password");
    if (!options.local && !(options.url && options.user && options.password))
        throw UsageError("--url, --user and --password are needed together (or --local, or --project)");
    std::string password = options.password.value_or("");
    if (password == "-")
        std::getline(in, password);
    client.settings().MssqlLocalWebserver = options.local;
    client.settings().MssqlApplicationUrl = options.local ? "<auto>" : *options.url;
    client.settings().TessixUserName = options.user.value_or("");
    client.settings().TessixPassword = password;
    client.settings().MssqlConnectionString = *options.connectionString;
}

} // namespace

Project findProject(const std::string& name) {
    ProjectList projects;
    projects.loadProjectList();
    const int index = projects.findProject(name);
    if (index < 0)
        throw Error("Project not found: " + name);
    Project project = projects.at(index);
    if (project.DefaultDatabase.empty())
        project.DefaultDatabase = "#master";
    if (project.TessixUrl.empty())
        project.TessixUrl = "localhost";
    return project;
}

bool connectClient(const SharedOptions& options, std::istream& in, Reporter& reporter, AgentTable& client) {
    if (options.project)
        connectToProject(options, client);
    else
        connectToOptions(options, in, client);
    client.settings().TessixInstanceId = "TessixCli";
    return !client.settings().MssqlLocalWebserver ||
           refreshLocalAgentFolder(agentResourcesPath(), localAgentFolder(), reporter);
}

} // namespace tessix

/*
 * Turns command-line options into client settings. connectClient takes either a saved project
 * (connectToProject) or explicit options (connectToOptions); each rejects mixes of the two. It
 * then sets the instance id and, for a local web server, refreshes the local agent folder.
 * connectProjectClient and connectNamedProjectClient accept a project only, configure the client
 * through applyProjectToClient and use the project folder as settings folder. runStatementOnAgent
 * connects, sets the statement as command text and sends Ctrl+C to the client's cancel while the
 * operation runs.
 */
#include "cli/agent_connection.h"

#include "cli/exit_status.h"
#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "client/request_outcome.h"
#include "project/project_client.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/project_password.h"

#include <istream>

namespace tessix {

namespace {

void connectToProject(const SharedOptions& options, AgentTable& client) {
    // --project excludes every other connection option, even --local.
    if (options.url || options.user || options.password || options.connectionString || options.local)
        throw UsageError("--project replaces --url, --user, --password, --connection-string and --local");
    const Project project = findProject(*options.project);
    client.settings().mssqlLocalWebserver = project.localWebServer;
    // A project on the local web server gets the URL "<auto>" with an empty user and password. Any
    // other project gets its stored URL, user and unscrambled password.
    client.settings().mssqlApplicationUrl = project.localWebServer ? "<auto>" : project.tessixUrl;
    client.settings().tessixUserName = project.localWebServer ? "" : project.tessixUserName;
    client.settings().tessixPassword =
        project.localWebServer ? "" : unscramblePassword(project.tessixPassword);
    client.settings().mssqlConnectionString = project.type1ConnectionString;
}

void connectToOptions(const SharedOptions& options, std::istream& in, AgentTable& client) {
    if (!options.connectionString)
        throw UsageError("--connection-string (or --project) is needed");
    const bool anyAccount = options.url || options.user || options.password;
    // --local and the account options exclude each other. Without --local all three are required:
    // --url and --user without --password is a UsageError.
    if (options.local && anyAccount)
        throw UsageError("--local replaces --url, --user and --password");
    if (!options.local && !(options.url && options.user && options.password))
        throw UsageError("--url, --user and --password are needed together (or --local, or --project)");
    std::string password = options.password.value_or("");
    // "--password -" takes one line from `in`, without its line end, as the password.
    if (password == "-")
        std::getline(in, password);
    client.settings().mssqlLocalWebserver = options.local;
    client.settings().mssqlApplicationUrl = options.local ? "<auto>" : *options.url;
    // Empty with --local, since no user may be given then.
    client.settings().tessixUserName = options.user.value_or("");
    client.settings().tessixPassword = password;
    client.settings().mssqlConnectionString = *options.connectionString;
}

} // namespace

Project findProject(const std::string& name) {
    ProjectList projects;
    projects.loadProjectList();
    const int index = projects.findProject(name);
    // A negative index means no project of that name exists.
    if (index < 0)
        throw Error("Project not found: " + name);
    Project project = projects.at(index);
    // The defaults go only into this copy of the project, not into the saved list.
    if (project.defaultDatabase.empty())
        project.defaultDatabase = "#master";
    if (project.tessixUrl.empty())
        project.tessixUrl = "localhost";
    return project;
}

bool connectClient(const SharedOptions& options, std::istream& in, Reporter& reporter, AgentTable& client) {
    if (options.project)
        connectToProject(options, client);
    else
        connectToOptions(options, in, client);
    client.settings().tessixInstanceId = "TessixCli";
    // The refresh runs only for the local web server; a remote agent needs no preparation and
    // gives true.
    return !client.settings().mssqlLocalWebserver ||
           refreshLocalAgentFolder(agentResourcesPath(), localAgentFolder(), reporter);
}

bool connectProjectClient(const SharedOptions& options, const std::string& command, Reporter& reporter,
                          AgentTable& client, ProjectDetails& details) {
    if (!options.project)
        throw UsageError(command + " needs --project NAME");
    // `command` is put into the messages so the user sees which command refused the options.
    if (options.url || options.user || options.password || options.connectionString || options.local)
        throw UsageError(command + " takes the agent from the project: --project only");
    return connectNamedProjectClient(*options.project, reporter, client, details);
}

bool connectNamedProjectClient(const std::string& name, Reporter& reporter, AgentTable& client,
                               ProjectDetails& details) {
    const Project project = findProject(name);
    // Details are read before the local agent check, so `details` is filled even when false is
    // returned.
    details = getProjectDetails(project);
    // The refresh comes before applyProjectToClient, so when it fails this call leaves the
    // client's settings as they were.
    if (project.localWebServer &&
        !refreshLocalAgentFolder(agentResourcesPath(), localAgentFolder(), reporter))
        return false;
    applyProjectToClient(project, client);
    client.settings().settingsFolder = projectFolder(details);
    client.settings().tessixInstanceId = "TessixCli";
    return true;
}

bool operationFailed(const AgentTable& client, bool result) {
    // The call's result and what the client holds are weighed together by outcomeOf; only its
    // succeeded() is used.
    return !outcomeOf(client, result).succeeded();
}

int runStatementOnAgent(CommandContext& context, const std::function<int(AgentTable& client)>& operation) {
    const std::string& sql = context.arguments.front();
    // Only the first argument is used as the statement.
    if (sql.empty())
        throw UsageError("the statement is empty");
    AgentTable client(context.reporter);
    if (!connectClient(context.options, context.in, context.reporter, client))
        return kExitFailed;
    client.commandText = sql;
    // Ctrl+C cancels through the client captured by reference; the handler is cleared once the
    // operation returns.
    context.interrupts.setCancel([&client] { client.cancel(); });
    const int status = operation(client);
    context.interrupts.clearCancel();
    return status;
}

} // namespace tessix

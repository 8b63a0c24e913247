#pragma once

#include "cli/cli_command.h"
#include "cli/command_line.h"

#include <functional>
#include <iosfwd>

namespace tessix {

class Reporter;
class AgentTable;
struct Project;
struct ProjectDetails;

// The saved project of this name, with the defaults an opened project gets; throws Error when there is none.
Project findProject(const std::string& name);

// Points the client at the agent and database the options name: a project, or "--connection-string" with
// either "--local" or all of "--url", "--user" and "--password" ("--password -" reads standard input).
// Throws UsageError when the options name no agent or more than one. Returns false when the local agent
// host could not be prepared (the reporter has said why).
[[nodiscard]] bool connectClient(const SharedOptions& options, std::istream& in, Reporter& reporter,
                                 AgentTable& client);

// Points the client at a saved project as the desktop opens it, for a command that works in the project's
// folder: the project's agent, account and connection string, the project folder as settings folder, and
// the local agent host's files brought up to date when the project uses it. Throws UsageError unless the
// options name the project alone (`command` says who needs it), Error when there is no such project.
// Returns false when the local agent host could not be prepared (the reporter has said why).
[[nodiscard]] bool connectProjectClient(const SharedOptions& options, const std::string& command,
                                        Reporter& reporter, AgentTable& client, ProjectDetails& details);

// connectProjectClient for the project named `name`, whatever the options say.
[[nodiscard]] bool connectNamedProjectClient(const std::string& name, Reporter& reporter, AgentTable& client,
                                             ProjectDetails& details);

// The help text of the options that name the agent and database of a statement.
inline constexpr const char* kConnectionHelp =
    "The agent and database come from --project NAME, or from --connection-string CS with either --local\n"
    "or --url URL --user NAME --password PASS.\n";

// True when an operation that ended failed as the desktop would report it: its error, or a failure it has
// shown.
bool operationFailed(const AgentTable& client, bool result);

// Runs `operation` on a client connected as the options say (connectClient), its command text the
// command's one argument, cancelled by Ctrl+C. Returns the operation's exit status, or kExitFailed when the
// client could not connect. Throws UsageError for an empty statement.
int runStatementOnAgent(CommandContext& context, const std::function<int(AgentTable& client)>& operation);

} // namespace tessix

#pragma once

#include "cli/command_line.h"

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

} // namespace tessix

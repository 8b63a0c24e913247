#pragma once

#include "cli/command_line.h"

#include <iosfwd>

namespace tessix {

class Reporter;
class AgentTable;
struct Project;

// The saved project of this name, with the defaults an opened project gets; throws Error when there is none.
Project findProject(const std::string& name);

// Points the client at the agent and database the options name: a project, or "--connection-string" with
// either "--local" or all of "--url", "--user" and "--password" ("--password -" reads standard input).
// Throws UsageError when the options name no agent or more than one. Returns false when the local agent
// host could not be prepared (the reporter has said why).
[[nodiscard]] bool connectClient(const SharedOptions& options, std::istream& in, Reporter& reporter,
                                 AgentTable& client);

} // namespace tessix

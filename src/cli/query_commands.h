#pragma once

#include "cli/cli_command.h"

namespace tessix {

// "query" and "exec": one statement (or "--new command" batch) against the agent.
std::vector<CliCommand> queryCommands();

} // namespace tessix

#pragma once

#include "cli/cli_command.h"

namespace tessix {

// "backup": runs of a project's backups on its agent (run), the volumes in the agent's backup folder
// (list) and their download into the project's backup folder (download).
std::vector<CliCommand> backupCommands();

} // namespace tessix

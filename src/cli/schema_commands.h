#pragma once

#include "cli/cli_command.h"

namespace tessix {

// "refresh-schema": a project's object list, as the desktop keeps it.
std::vector<CliCommand> schemaCommands();

} // namespace tessix

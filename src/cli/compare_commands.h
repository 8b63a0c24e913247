#pragma once

#include "cli/cli_command.h"

namespace tessix {

// "compare": two DDL files (or projects' DDL files) compared object by object, with the update script that
// makes one side like the other.
std::vector<CliCommand> compareCommands();

} // namespace tessix

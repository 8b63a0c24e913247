#pragma once

#include "cli/cli_command.h"

namespace tessix {

// "export": a statement's first result set written to a file as the desktop's export panel writes it.
std::vector<CliCommand> exportCommands();

} // namespace tessix

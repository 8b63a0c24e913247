#pragma once

#include "cli/cli_command.h"

namespace tessix {

// "volume info", "volume split", "volume extract" and "volume gather": backup volumes read, split into
// table files, loaded into a SQLite database and gathered into WXT files, without an agent.
std::vector<CliCommand> volumeCommands();

} // namespace tessix

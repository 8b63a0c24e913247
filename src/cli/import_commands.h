#pragma once

#include "cli/cli_command.h"

namespace tessix {

// "import": a TSV, XML or Access file's rows written into a table of a project's database.
std::vector<CliCommand> importCommands();

} // namespace tessix

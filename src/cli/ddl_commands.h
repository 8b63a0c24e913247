#pragma once

#include "cli/cli_command.h"

namespace tessix {

// "ddl": a project's database text ("MsSqlDdl.sql") and its history copy, as the desktop writes them.
std::vector<CliCommand> ddlCommands();

} // namespace tessix

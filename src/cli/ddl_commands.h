#pragma once

#include "cli/cli_command.h"

namespace tessix {

struct DdlGenerationResult;

// Generates the database text of the project named `name` into its "MsSqlDdl.sql" (and a history copy);
// Ctrl+C cancels. Failures have been reported when it returns.
DdlGenerationResult generateProjectDdl(CommandContext& context, const std::string& name);

// "ddl": a project's database text ("MsSqlDdl.sql") and its history copy, as the desktop writes them.
std::vector<CliCommand> ddlCommands();

} // namespace tessix

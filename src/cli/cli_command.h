#pragma once

#include "cli/cli_reporter.h"
#include "cli/command_line.h"
#include "cli/interrupt_watch.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace tessix {

// What a command gets to run with.
struct CommandContext {
    const SharedOptions& options;
    const std::vector<std::string>& arguments;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    CliReporter& reporter;
    InterruptWatch& interrupts;
    // The command's own options that were given, each with its values (none for a switch).
    const std::map<std::string, std::vector<std::string>>& commandOptions;
};

// One command of tessix-cli. A command group is a file with a function that returns its commands.
struct CliCommand {
    std::string name;
    std::string argumentName; // the arguments it takes, one word each ("SQL", "LEFT RIGHT"); empty: none
    std::string summary;      // one line for the list of commands
    std::string help;         // what it does and which shared options it uses
    // Returns the exit status; throws UsageError for a command line it cannot run and Error for a failure.
    std::function<int(CommandContext&)> run;
    std::vector<CommandOption> options = {}; // its own options besides the shared ones
};

} // namespace tessix

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessix {

// The help of tessix-cli: the commands and the shared options.
std::string tessixCliHelp();

// The help of one command; empty for a name that is no command.
std::string commandHelp(const std::string& name);

// Runs tessix-cli with the arguments after the program name. "--help" prints help on `out`; a usage error
// prints what is wrong and how to get help on `err`; a failure prints its message on `err`. `in` supplies
// the password for "--password -". Ctrl+C cancels the running request. Returns the exit status
// (cli/exit_status.h).
int runTessixCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                 std::ostream& err);

} // namespace tessix

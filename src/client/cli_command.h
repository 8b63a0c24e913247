#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessix {

// The usage text of tessix-cli.
std::string tessixCliUsage();

// Runs one tessix-cli command (the arguments after the program name) against the agent, with the client
// environment the program has set. `query` writes the first result set as TSV (or the reply's message text)
// to `out`; `exec` writes nothing. Every failure the desktop would show in a box goes to `err` as the same
// text. `in` supplies the password for "--password -". Returns the exit status: 0 done, 1 failed, 2 usage.
int runTessixCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                 std::ostream& err);

} // namespace tessix

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessix {

// The usage lines of the project commands of tessix-cli.
std::string projectCliUsage();

// tessix-cli with projects. "--settings DIR" (anywhere) chooses the settings folder; in "query" and
// "exec", "--project NAME" stands for the project's agent, account and connection string;
// "refresh-schema --project NAME" lists the project's objects and writes its "Objects.ini" as the desktop
// does. Everything else goes to the agent client's commands unchanged. Returns the exit status: 0 done,
// 1 failed, 2 usage.
int runProjectCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                  std::ostream& err);

} // namespace tessix

#pragma once

#include <string>
#include <vector>

namespace tessix {

// Starts a program in a session of its own, with no inherited files and standard streams on /dev/null,
// and lets it run on after this process; it is reaped when it ends. Throws Error when it cannot start.
void startDetachedProcess(const std::vector<std::string>& arguments);

// Runs a program as startDetachedProcess does and waits for it; returns its exit status (-1 when it did
// not exit normally). Throws Error when it cannot start.
int runProcess(const std::vector<std::string>& arguments);

} // namespace tessix

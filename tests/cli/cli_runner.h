#pragma once

#include "cli/tessix_cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace tessix::test {

struct CliResult {
    int status;
    std::string out, err;
};

// Runs tessix-cli in this process with the arguments and standard input given.
inline CliResult runCli(const std::vector<std::string>& arguments, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runTessixCli(arguments, in, out, err);
    return {status, out.str(), err.str()};
}

} // namespace tessix::test

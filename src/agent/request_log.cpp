#include "agent/request_log.h"

#include "agent/page.h"

#include <cstdio>

namespace tessix {

void logRequest(const std::string& path, const std::string& mode, int status,
                std::chrono::steady_clock::duration duration) {
    double milliseconds = std::chrono::duration<double, std::milli>(duration).count();
    // The path is the matched page name; anything longer is cut so a crafted URL cannot flood the log.
    std::string page = path.substr(0, 64);
    std::fprintf(stderr, "%s %s mode=%s status=%d %.1f ms\n", localTimestamp().c_str(), page.c_str(),
                 mode.empty() ? "-" : mode.c_str(), status, milliseconds);
}

} // namespace tessix

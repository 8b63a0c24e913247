#pragma once

#include <chrono>
#include <string>

namespace tessix {

// Writes one line to standard error: local time, page, mode (or "-"), HTTP status and duration.
// Field values, passwords and connection strings are never passed here.
void logRequest(const std::string& path, const std::string& mode, int status,
                std::chrono::steady_clock::duration duration);

} // namespace tessix

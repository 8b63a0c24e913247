#pragma once

#include <chrono>
#include <functional>

namespace tessix {

// How often a file operation is tried before it fails.
struct RetryPolicy {
    int attempts = 11;
    std::chrono::milliseconds pause{200};
};

// Runs attempt() until it returns 0 (done), an errno value that waiting cannot cure (a missing file or
// folder, no permission, a read-only file system...), or the attempts run out; returns attempt()'s last
// result. Another process may hold a file briefly, so only the other failures are tried again.
int retryFileOperation(const std::function<int()>& attempt, const RetryPolicy& policy = {});

} // namespace tessix

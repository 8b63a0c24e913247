/*
 * Runs a file operation again after a fixed pause until it succeeds, fails with an errno value
 * that isLasting counts as permanent, or uses up the policy's attempts.
 */
#include "util/file_retry.h"

#include <cerrno>
#include <thread>

namespace tessix {

namespace {

bool isLasting(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EACCES:
    case EPERM:
    case EROFS:
    case EINVAL:
        return true;
    default:
        return false;
    }
}

} // namespace

int retryFileOperation(const std::function<int()>& attempt, const RetryPolicy& policy) {
    int error = 0;
    for (int tried = 1;; ++tried) {
        error = attempt();
        // Since tried starts at 1, attempts of 0 or less still runs the operation once; the
        // default 11 attempts allow ten pauses, about two seconds.
        if (error == 0 || isLasting(error) || tried >= policy.attempts)
            return error;
        std::this_thread::sleep_for(policy.pause);
    }
}

} // namespace tessix

/*
 * Holds the one process-wide ClientEnvironment behind a mutex and derives the agent program and
 * resource paths from it. Each read returns a full copy taken under the lock, so a later set does
 * not change a copy already taken.
 */
#include "client/client_environment.h"

#include <mutex>

namespace tessix {

namespace {

std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}

ClientEnvironment& environmentStore() {
    static ClientEnvironment environment;
    return environment;
}

std::filesystem::path runningProgramFolder() {
    std::error_code error;
    // The running executable's folder comes from /proc/self/exe. If that link cannot be read, the
    // current folder is used.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

} // namespace

void setClientEnvironment(const ClientEnvironment& environment) {
    std::lock_guard lock(environmentMutex());
    environmentStore() = environment;
}

ClientEnvironment clientEnvironment() {
    std::lock_guard lock(environmentMutex());
    return environmentStore();
}

std::filesystem::path agentProgramPath() {
    std::filesystem::path configured = clientEnvironment().agentProgram;
    return configured.empty() ? runningProgramFolder() / "tessix-agent" : configured;
}

std::filesystem::path agentResourcesPath() {
    std::filesystem::path configured = clientEnvironment().agentResourcesFolder;
    if (!configured.empty())
        return configured;
    // For a program in /opt/t/bin, this gives /opt/t/share/tessix/agent once ".." is normalized
    // away.
    return (runningProgramFolder() / ".." / "share" / "tessix" / "agent").lexically_normal();
}

} // namespace tessix

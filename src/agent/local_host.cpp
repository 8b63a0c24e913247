/*
 * Guards the agent folder so that one local agent runs in it. tryAcquire takes a non-blocking
 * exclusive flock on the lock file and keeps the descriptor open. announce then writes the pid
 * file and after it the port file, each by writing a temporary file and renaming it. release
 * removes the pid file and closes the descriptor. Other processes test the lock by trying to take
 * it on a fresh descriptor, and a pid file counts only while that test finds the lock held;
 * runningLocalHostPort and stopLocalHost repeat the test every 50 ms until a deadline.
 */
#include "agent/local_host.h"

#include "util/error.h"
#include "util/strings.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tessix {

namespace {

constexpr const char* kLockFileName = "tessix-agent.lock";
constexpr const char* kPidFileName = "tessix-agent.pid";
constexpr auto kPollInterval = std::chrono::milliseconds(50);

struct PidFile {
    pid_t pid = 0;
    int port = 0;
};

// Reads two whitespace-separated numbers. A file that cannot be read, a missing number or a value
// of zero or below gives nothing; for example "123\n0\n" gives nothing because the port is 0.
std::optional<PidFile> readPidFile(const std::filesystem::path& folder) {
    std::ifstream in(folder / kPidFileName);
    PidFile content;
    if (!(in >> content.pid >> content.port) || content.pid <= 0 || content.port <= 0)
        return std::nullopt;
    return content;
}

void writeFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path temporary = path;
    // The temporary name carries this process's pid, so two processes writing the same file never
    // share a temporary.
    temporary += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw Error("could not write file: " + path.string());
    }
    // The rename replaces the target in one step, so a reader finds either the old content or the
    // new, never a half-written file.
    std::filesystem::rename(temporary, path);
}

// True while some process holds the folder's lock.
bool lockIsHeld(const std::filesystem::path& folder) {
    // O_CREAT lets the test run before any server has created the file; a file that cannot be
    // opened counts as not held.
    int descriptor = open((folder / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    // When this process gets the lock, nobody else held it; closing the descriptor on the next
    // line drops it again at once.
    bool held = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    close(descriptor);
    return held;
}

} // namespace

LocalHostInstance::LocalHostInstance(std::filesystem::path folder) : m_folder(std::move(folder)) {}

LocalHostInstance::~LocalHostInstance() {
    release();
}

bool LocalHostInstance::tryAcquire() {
    std::filesystem::create_directories(m_folder);
    // The descriptor stays open in m_lockDescriptor because the lock lasts only as long as it
    // does; O_CLOEXEC keeps child processes from inheriting it.
    m_lockDescriptor = open((m_folder / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_lockDescriptor < 0)
        throw Error("could not open the lock file in " + m_folder.string());
    if (flock(m_lockDescriptor, LOCK_EX | LOCK_NB) == 0)
        return true;
    close(m_lockDescriptor);
    m_lockDescriptor = -1;
    return false;
}

void LocalHostInstance::announce(int port) {
    writeFileAtomically(m_folder / kPidFileName,
                        std::to_string(getpid()) + "\n" + std::to_string(port) + "\n");
    writePortRequestFile(m_folder, port);
}

void LocalHostInstance::release() {
    if (m_lockDescriptor < 0)
        return;
    std::error_code ignored;
    // The pid file goes before the lock is dropped, so a reader that still finds the lock held may
    // miss the pid file and keeps polling.
    std::filesystem::remove(m_folder / kPidFileName, ignored);
    close(m_lockDescriptor);
    m_lockDescriptor = -1;
}

void writePortRequestFile(const std::filesystem::path& folder, int port) {
    writeFileAtomically(folder / kPortRequestFileName, std::to_string(port));
}

// Returns the port as soon as the pid file is readable while the lock is held. It returns nothing
// once the lock is free or the deadline has passed; with the default 10000 ms that is about 200
// polls.
std::optional<int> runningLocalHostPort(const std::filesystem::path& folder, int waitMilliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (lockIsHeld(folder)) {
        if (auto content = readPidFile(folder))
            return content->port;
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
    return std::nullopt;
}

bool stopLocalHost(const std::filesystem::path& folder, int waitMilliseconds) {
    // A pid file without the lock held is stale: its process is gone and the number may be another's now.
    if (!lockIsHeld(folder))
        return false;
    auto content = readPidFile(folder);
    if (!content)
        return false;
    // The result of kill is not checked: the wait below relies on the kernel dropping the lock
    // when the process exits.
    kill(content->pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (lockIsHeld(folder)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw Error("the local agent did not stop within " + std::to_string(waitMilliseconds / 1000) +
                        " seconds");
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

std::vector<std::filesystem::path> localHostDataFolders(const std::filesystem::path& folder) {
    // lexically_normal keeps a trailing separator, so "/home/u/.cfg/agent/" has an empty filename
    // and is cut to "/home/u/.cfg/agent"; its parent "/home/u/.cfg" is then the first folder.
    std::filesystem::path own = std::filesystem::absolute(folder).lexically_normal();
    if (!own.has_filename())
        own = own.parent_path(); // a trailing "/"
    std::vector<std::filesystem::path> folders = {own.parent_path()};
    const char* home = std::getenv("HOME");
    // HOME is added only when it is set and absolute; it may repeat the first folder.
    if (home && std::filesystem::path(home).is_absolute())
        folders.emplace_back(home);
    return folders;
}

} // namespace tessix

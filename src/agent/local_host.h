#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace tessix {

inline constexpr const char* kPortRequestFileName = "TessixPortRequest.ini";

// The single-instance guard of a local agent folder: a lock held with flock for the life of the server
// (the kernel drops it when the process dies) and a pid file naming the process and its port.
class LocalHostInstance {
public:
    explicit LocalHostInstance(std::filesystem::path folder);
    ~LocalHostInstance();
    LocalHostInstance(const LocalHostInstance&) = delete;
    LocalHostInstance& operator=(const LocalHostInstance&) = delete;

    // Takes the folder's lock; false when another process holds it.
    bool tryAcquire();
    // Records this process and its port, then reports the port to the desktop (the port file last, so a
    // reader never sees a port without a running server behind it).
    void announce(int port);
    // Removes the pid file (the port file stays until the next start replaces it).
    void release();

private:
    std::filesystem::path m_folder;
    int m_lockDescriptor = -1;
};

// The port of the server that holds the folder's lock, waiting up to `wait` for it to announce itself;
// nothing when no server holds the lock.
std::optional<int> runningLocalHostPort(const std::filesystem::path& folder, int waitMilliseconds = 10000);

// Writes the port file of the folder (atomically).
void writePortRequestFile(const std::filesystem::path& folder, int port);

// The folders besides its own whose database files a local agent serves: it answers only its own user (its
// password is readable by that user alone), whose files are the desktop's settings folder (the parent of
// the local agent folder, holding the demo database) and the home folder.
std::vector<std::filesystem::path> localHostDataFolders(const std::filesystem::path& folder);

// Asks the server of the folder to stop and waits until it has; false when none was running.
bool stopLocalHost(const std::filesystem::path& folder, int waitMilliseconds = 10000);

} // namespace tessix

#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tessix {

// The lock name of a lock between running copies: "Global\" + name, all lower-case, first letter "G".
std::string lockNameOf(std::string_view name);

// A lock between running copies, held as flock(2) on a file under the settings folder's "locks/"; the
// kernel releases it when the holder ends, however it ends.
class NamedLock {
public:
    // Takes the lock `lockName` (a full lock name, see lockNameOf); nothing when another holder has it, in
    // this process or another. Throws Error("Mutex name cannot be empty.") for an empty name and
    // Error("Could not create mutex: " + name) when the lock file cannot be opened.
    static std::unique_ptr<NamedLock> tryAcquire(const std::string& lockName);

    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    const std::string& name() const { return m_name; }

private:
    NamedLock(std::string name, int fd) : m_name(std::move(name)), m_fd(fd) {}

    std::string m_name;
    int m_fd;
};

// The file that carries the lock `lockName`: every byte outside [A-Za-z0-9._-] is written as %XX, so any
// name gives one plain file name.
std::string lockFilePath(const std::string& lockName);

// The session instance identifier: "Tessix" + the smallest n >= 1 whose lock is free, taken on the first
// call and held for the life of the process.
const std::string& sessionInstanceId();

} // namespace tessix

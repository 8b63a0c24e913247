/*
 * Locks between running copies, each held as an exclusive, non-blocking flock on one file per lock
 * name under the settings folder. lockNameOf normalises a name, lockFilePath turns it into a file
 * name by percent-escaping, and tryAcquire opens or creates that file and tries the lock.
 * sessionInstanceId uses these to claim the first free "Tessix" + n name for the process.
 */
#include "project/named_lock.h"

#include "project/settings_folder.h"
#include "util/error.h"
#include "util/strings.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace tessix {

namespace {

bool isPlainFileNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

} // namespace

std::string lockNameOf(std::string_view name) {
    // Example: "MyProject" becomes "global\myproject", and then "Global\myproject"; only the first
    // letter goes back to upper case.
    std::string lockName = toLowerAscii("Global\\" + std::string(name));
    lockName[0] = 'G';
    return lockName;
}

std::string lockFilePath(const std::string& lockName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string fileName;
    for (unsigned char c : lockName) {
        // Example: "Global\x" gives "Global%5Cx", because the backslash is byte 0x5C.
        if (isPlainFileNameByte(c)) {
            fileName += char(c);
            continue;
        }
        fileName += '%';
        fileName += kHex[c >> 4];
        fileName += kHex[c & 15];
    }
    // Leading dots would make "." and ".." or hidden files.
    if (fileName.front() == '.')
        fileName.insert(0, "%");
    // fileName.front() needs a non-empty name; tryAcquire rejects empty names before it calls
    // this.
    return getSettingsFolder() + std::string(kLocksFolderName) + "/" + fileName + ".lock";
}

std::unique_ptr<NamedLock> NamedLock::tryAcquire(const std::string& lockName) {
    if (lockName.empty())
        throw Error("Mutex name cannot be empty.");
    const std::string path = lockFilePath(lockName);
    std::error_code ignored;
    // Errors here are ignored; if the folder cannot be made, the open below fails and throws
    // instead.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // O_CLOEXEC: a child such as the local agent must not keep the lock alive after we end.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error("Could not create mutex: " + lockName);
    int result;
    // Retries when a signal interrupts the call. LOCK_NB makes a lock held elsewhere fail at once
    // instead of waiting.
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    // Any flock failure other than EINTR gives nullptr, not only a lock held by someone else.
    if (result != 0) {
        ::close(fd);
        return nullptr;
    }
    // The descriptor stays open as long as the object lives; the destructor closes it, and that
    // releases the lock.
    return std::unique_ptr<NamedLock>(new NamedLock(lockName, fd));
}

NamedLock::~NamedLock() {
    ::close(m_fd);
}

const std::string& sessionInstanceId() {
    static std::once_flag once;
    static std::string id;
    // A static, so the lock is held until static destruction when the process ends.
    static std::unique_ptr<NamedLock> held;
    std::call_once(once, [] {
        // No upper bound on n. An Error thrown by tryAcquire leaves call_once, and the once flag
        // stays unset, so a later call tries again.
        for (int n = 1;; ++n) {
            std::string candidate = "Tessix" + std::to_string(n);
            held = NamedLock::tryAcquire(lockNameOf(candidate));
            if (held) {
                id = std::move(candidate);
                return;
            }
        }
    });
    return id;
}

} // namespace tessix

/*
 * Writes a volume to a freshly created file. Bytes are gathered in a BlockWriter whose sink is
 * write(), which hands them to the file descriptor until all have been taken. Data reaches the
 * disk on flush() or in the destructor, and the destructor also closes the descriptor.
 */
#include "agent/backup/volume_file.h"

#include "util/error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessix {

std::unique_ptr<VolumeFile> VolumeFile::create(const std::filesystem::path& file) {
    // O_EXCL fails if the file exists, and O_NOFOLLOW refuses a symbolic link as the last part of
    // the path. O_CLOEXEC keeps the descriptor out of child processes, and 0644 is further reduced
    // by the process umask.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<VolumeFile>(new VolumeFile(fd, file));
}

// m_out is declared after m_fd and m_file, so both are set before the writer's sink can use them.
VolumeFile::VolumeFile(int fd, std::filesystem::path file)
    : m_fd(fd), m_file(std::move(file)), m_out([this](std::string_view bytes) { write(bytes); }) {}

VolumeFile::~VolumeFile() {
    try {
        m_out.flush();
    } catch (const Error&) {
        // The run has already failed or is failing; the file keeps what it could take.
    }
    ::close(m_fd);
}

void VolumeFile::flush() {
    m_out.flush();
}

void VolumeFile::write(std::string_view bytes) {
    // Loops because write may take only part of the bytes, and an EINTR interruption is simply
    // retried.
    while (!bytes.empty()) {
        ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes zero bytes is reported as ENOSPC, so the loop cannot spin forever.
        // The message names only the file, not its folder.
        if (written <= 0)
            throw Error("could not write the file " + m_file.filename().string() + ": " +
                        std::strerror(written < 0 ? errno : ENOSPC));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace tessix

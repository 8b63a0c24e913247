/*
 * Appends lines to a progress file by opening it in append mode for each write, retrying failed
 * appends and finally dropping them.
 */
#include "agent/backup/progress_file.h"

#include "util/file_retry.h"
#include "util/strings.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace tessix {

namespace {

// Twenty attempts with 10 ms between them keep a failing append to about two tenths of a second.
constexpr int kAppendAttempts = 20;
constexpr std::chrono::milliseconds kAppendPause{10};

} // namespace

int appendToFile(const std::filesystem::path& file, std::string_view text) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    // One write per line: a reader never sees a line cut in two by another append.
    ssize_t written = ::write(fd, text.data(), text.size());
    // A write error wins over a close error. A write that stored fewer bytes than asked counts as
    // ENOSPC.
    int error = written < 0 ? errno : 0;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && written != static_cast<ssize_t>(text.size()))
        error = ENOSPC;
    return error;
}

void ProgressFile::append(std::string_view line) const {
    if (!m_file)
        return;
    std::string text = std::string(line) + std::string(kCrLf);
    retryFileOperation([&] { return appendToFile(*m_file, text); }, {kAppendAttempts, kAppendPause});
}

void ProgressFile::appendLines(std::string_view text) const {
    forEachLine(text, [this](std::string_view line) { append(line); });
}

} // namespace tessix

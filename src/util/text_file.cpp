/*
 * Reads and writes whole files through POSIX calls, reporting failures as Error with the path and
 * the system message. Reading loads all bytes and decodes them by byte-order mark, then as UTF-8,
 * then as ANSI. Replacing and creating go through a hidden temporary in the target's folder. A
 * rename then puts that temporary over the target or, for new files, under a free name.
 * FileDescriptor, TemporaryFile and PendingFile close or remove what they hold when they go out of
 * scope. appendLineToLog adds lines under a file lock.
 */
#include "util/text_file.h"

#include "util/error.h"
#include "util/file_names.h"
#include "util/file_retry.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessix {

namespace {

constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    // Takes ownership of fd; a negative value means no file is held. The destructor ignores close
    // errors.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes now and reports the close's errno (0 when fine): a failed close can mean lost data.
    int closeNow() {
        const int rc = close(m_fd);
        // Set to -1 so the destructor does not close the descriptor a second time.
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int openFile(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of programs this process starts, and an open cut
        // short by a signal (EINTR) is repeated.
        fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// errno of the failed write, or 0.
int writeAll(int fd, std::string_view bytes) {
    // write may take only part of the bytes, so the loop carries on with the rest until all are
    // out.
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        bytes.remove_prefix(size_t(written));
    }
    return 0;
}

// Clears bytes first, so a repeated attempt starts empty. The errno in each return is read before
// the FileDescriptor closes on scope exit, so the close cannot change the value reported.
int readAll(const std::filesystem::path& path, std::string& bytes) {
    FileDescriptor file(openFile(path, O_RDONLY));
    if (!file.isOpen())
        return errno;
    bytes.clear();
    struct stat info {};
    // Only a regular file's size is reserved, since for other kinds st_size does not give the
    // length.
    if (fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode))
        bytes.reserve(size_t(info.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t got = read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        bytes.append(buffer, size_t(got));
    }
}

// A name in the target's folder that no other writer uses: hidden, with process id and a counter.
std::filesystem::path temporarySibling(const std::filesystem::path& path) {
    // The counter is atomic, so threads of one process get different names. "/d/out.txt" in
    // process 123 first gives "/d/.out.txt.123.0.tmp".
    static std::atomic<unsigned> counter{0};
    std::string name = ".";
    name += path.filename().string();
    for (const std::string& part : {std::to_string(getpid()), std::to_string(counter++), std::string("tmp")})
        name.append(".").append(part);
    return path.parent_path() / name;
}

// Creates `temporary` (nothing may be there) with the bytes and the mode of `modeOf` when that exists;
// `flush` waits until they are on the disk. Returns errno or 0; a file that was created stays for the
// caller to remove.
int createFileWithBytes(const std::filesystem::path& temporary, const std::filesystem::path& modeOf,
                        std::string_view head, std::string_view body, bool flush) {
    // O_EXCL makes the open fail when anything already has the name, so no existing file is
    // written over.
    FileDescriptor file(openFile(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666));
    if (!file.isOpen())
        return errno;
    int error = writeAll(file.get(), head);
    if (error == 0)
        error = writeAll(file.get(), body);
    struct stat existing {};
    // Copies the permission bits, with the set-id and sticky bits, from the existing file. Without
    // one, the file keeps 0666 less the umask.
    if (error == 0 && stat(modeOf.c_str(), &existing) == 0 &&
        fchmod(file.get(), existing.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && flush && fsync(file.get()) != 0)
        error = errno;
    // A close error counts only when everything before it went well, so the first error is the one
    // reported.
    if (const int closeError = file.closeNow(); error == 0)
        error = closeError;
    return error;
}

int writeThroughTemporary(const std::filesystem::path& path, std::string_view head, std::string_view body) {
    // The temporary lies in the target's folder, so the rename stays on one file system and
    // replaces the target in one step: readers see either the old file or the new one.
    const std::filesystem::path temporary = temporarySibling(path);
    int error = createFileWithBytes(temporary, path, head, body, true);
    // After a successful rename the temporary name is gone. On any error the unlink removes what
    // createFileWithBytes left.
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temporary.c_str());
    return error;
}

// Removes the temporary file when the write through it did not end in place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : m_path(std::move(path)) {}
    ~TemporaryFile() {
        if (!m_kept)
            unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Called once the temporary has been moved to its final name, so the destructor leaves it
    // alone.
    void keep() { m_kept = true; }

private:
    std::filesystem::path m_path;
    bool m_kept = false;
};

std::string failure(std::string_view what, const std::filesystem::path& path, int error) {
    // Builds the message as the action, the path in quotes and a period, then the system's text
    // for the error.
    return std::string(what) + " \"" + path.string() + "\". " + std::strerror(error);
}

// Gives `temporary` the first free name for `path` and returns it. Another writer may take the free name
// between the look and the rename: then the next one is tried.
std::string renameToFreeName(const std::filesystem::path& temporary, const std::filesystem::path& path) {
    // Gives up after 100 names taken by others, reporting EEXIST; any other rename error ends the
    // search at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = freeFileName(path.string());
        const int error = renameWithoutReplacing(temporary, target);
        if (error == 0)
            return target;
        if (error != EEXIST)
            throw Error(failure("Cannot create file", target, error));
    }
    throw Error(failure("Cannot create file", path, EEXIST));
}

} // namespace

int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // RENAME_NOREPLACE fails with EEXIST when to exists, so no file is replaced.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean the file system or kernel lacks this rename; any other error is
    // final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace rename: a hard link fails the same way on an existing name.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    // The data now has both names; dropping the old one completes the move.
    unlink(from.c_str());
    return 0;
}

void appendFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    FileDescriptor file(openFile(path, O_WRONLY | O_CREAT | O_APPEND, 0666));
    // errno is read before anything else can change it. O_APPEND puts every write at the current
    // end of the file.
    int error = file.isOpen() ? writeAll(file.get(), bytes) : errno;
    if (const int closeError = file.isOpen() ? file.closeNow() : 0; error == 0)
        error = closeError;
    if (error != 0)
        throw Error(failure("Cannot write file", path, error));
}

std::string decodeTextBytes(std::string_view bytes) {
    // The marks are checked first, then UTF-8 validity, and only bytes that are not valid UTF-8
    // are read as ANSI. So "caf" followed by byte 0xE9 goes through ansiToUtf8, and an empty input
    // comes back empty.
    if (bytes.starts_with(kUtf8ByteOrderMark))
        return toValidUtf8(bytes.substr(kUtf8ByteOrderMark.size()));
    if (bytes.starts_with(kUtf16LeByteOrderMark))
        return utf16leToUtf8(bytes.substr(kUtf16LeByteOrderMark.size()));
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return ansiToUtf8(bytes);
}

std::string readFileBytes(const std::filesystem::path& path) {
    std::string bytes;
    // readAll runs inside retryFileOperation and clears bytes on each run, so a repeated run keeps
    // no earlier partial data.
    if (const int error = retryFileOperation([&] { return readAll(path, bytes); }))
        throw Error(failure("Cannot open file", path, error));
    return bytes;
}

std::string readTextFile(const std::filesystem::path& path) {
    return decodeTextBytes(readFileBytes(path));
}

std::vector<std::string> readTextFileLines(const std::filesystem::path& path) {
    return splitLines(readTextFile(path));
}

// The text follows a UTF-8 byte-order mark and replaces the file through a temporary.
void writeTextFileUtf8(const std::filesystem::path& path, std::string_view text) {
    if (const int error =
            retryFileOperation([&] { return writeThroughTemporary(path, kUtf8ByteOrderMark, text); }))
        throw Error(failure("Cannot create file", path, error));
}

std::string writeNewFile(const std::filesystem::path& path,
                         const std::function<void(const std::filesystem::path& temporary)>& fill) {
    std::error_code ignored;
    // A missing folder is reported as ENOENT before any temporary is made; an empty parent stands
    // for the current folder.
    if (!std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(), ignored))
        throw Error(failure("Cannot create file", path, ENOENT));
    TemporaryFile temporary(temporarySibling(path));
    // If fill throws, the TemporaryFile destructor removes what it wrote.
    fill(temporary.path());
    std::string target = renameToFreeName(temporary.path(), path);
    // Set only after the rename succeeds, so any failure before it leaves no temporary behind.
    temporary.keep();
    return target;
}

std::string writeNewFileBytes(const std::filesystem::path& path, std::string_view head,
                              std::string_view body) {
    return writeNewFileStreamed(path, [&](const std::function<void(std::string_view)>& sink) {
        sink(head);
        sink(body);
    });
}

std::string
writeNewFileStreamed(const std::filesystem::path& path,
                     const std::function<void(const std::function<void(std::string_view)>& sink)>& produce) {
    return writeNewFile(path, [&](const std::filesystem::path& temporary) {
        // The temporary name is fresh, so O_EXCL fails only if something else created it
        // meanwhile.
        FileDescriptor file(openFile(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666));
        if (!file.isOpen())
            throw Error(failure("Cannot create file", path, errno));
        // Each chunk is written as produce hands it over. A failed write throws out of produce,
        // and the descriptor and temporary are then cleaned up on the way out.
        produce([&](std::string_view bytes) {
            if (const int error = writeAll(file.get(), bytes))
                throw Error(failure("Cannot create file", path, error));
        });
        // The close result is checked before the rename, so a file whose close failed is never
        // moved to a real name.
        if (const int error = file.closeNow())
            throw Error(failure("Cannot create file", path, error));
    });
}

void writeTextFileLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string text;
    // Every line, the last included, ends with CR LF. No lines give a file holding only the
    // byte-order mark.
    for (const std::string& line : lines) {
        text.append(line);
        text.append(kCrLf);
    }
    writeTextFileUtf8(path, text);
}

void appendLineToLog(const std::filesystem::path& path, std::string_view line) {
    const std::string entry = std::string(line) + std::string(kCrLf);
    const auto append = [&]() -> int {
        FileDescriptor file(openFile(path, O_WRONLY | O_CREAT | O_APPEND, 0666));
        if (!file.isOpen())
            return errno;
        // The lock makes "is the file new, then write the byte-order mark" one step between processes.
        if (flock(file.get(), LOCK_EX) != 0)
            return errno;
        struct stat info {};
        if (fstat(file.get(), &info) != 0)
            return errno;
        // A size of 0 under the lock means no one has written yet, so only the first writer adds
        // the mark.
        const std::string bytes = info.st_size == 0 ? std::string(kUtf8ByteOrderMark) + entry : entry;
        if (const int error = writeAll(file.get(), bytes))
            return error;
        // Closing also releases the lock.
        return file.closeNow();
    };
    if (const int error = retryFileOperation(append))
        throw Error(failure("Cannot write file", path, error));
}

} // namespace tessix

namespace tessix {

namespace {

// 256 KiB: writes are gathered in memory until they would pass this size.
constexpr size_t kPendingFileBlock = 256 * 1024;

} // namespace

// The temporary is created at once, so a name clash or missing folder shows up here. A throw from
// here leaves nothing to clean, as no temporary was opened.
PendingFile::PendingFile(std::filesystem::path path)
    : m_path(std::move(path)), m_temporary(temporarySibling(m_path)) {
    m_fd = openFile(m_temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (m_fd < 0)
        throw Error(failure("Cannot create file", m_path, errno));
    m_buffer.reserve(kPendingFileBlock);
}

// Unless replaceTarget or keepUnderFreeName succeeded, the temporary is closed if still open and
// then removed.
PendingFile::~PendingFile() {
    if (m_fd >= 0)
        close(m_fd);
    if (!m_kept)
        unlink(m_temporary.c_str());
}

void PendingFile::write(std::string_view bytes) {
    // Bytes that still fit join the buffer. Otherwise both the buffer and the bytes are written
    // straight away: with 200 KiB held and 100 KiB more, 300 KiB passes 256 KiB, both are written,
    // and the buffer ends empty.
    if (m_buffer.size() + bytes.size() <= kPendingFileBlock) {
        m_buffer.append(bytes);
        return;
    }
    int error = writeAll(m_fd, m_buffer);
    if (error == 0)
        error = writeAll(m_fd, bytes);
    // Cleared even on failure, so the buffer never holds bytes that were already tried.
    m_buffer.clear();
    if (error != 0)
        throw Error(failure("Cannot create file", m_path, error));
}

void PendingFile::finishWriting() {
    int error = writeAll(m_fd, m_buffer);
    m_buffer.clear();
    if (const int closeError = close(m_fd) == 0 ? 0 : errno; error == 0)
        error = closeError;
    // After this the file is closed, so every call to write must come before replaceTarget or
    // keepUnderFreeName.
    m_fd = -1;
    if (error != 0)
        throw Error(failure("Cannot create file", m_path, error));
}

void PendingFile::replaceTarget() {
    finishWriting();
    // rename replaces an existing target in one step. If it fails, m_kept stays false and the
    // destructor removes the temporary.
    if (rename(m_temporary.c_str(), m_path.c_str()) != 0)
        throw Error(failure("Cannot create file", m_path, errno));
    m_kept = true;
}

std::string PendingFile::keepUnderFreeName() {
    finishWriting();
    // Returns the name renameToFreeName chose, since callers can only learn it from here.
    std::string target = renameToFreeName(m_temporary, m_path);
    m_kept = true;
    return target;
}

} // namespace tessix

/*
 * Answers two backup-folder modes: listing the connected database's finished volumes, and sending
 * one chunk of a volume. A download checks the file name, parses the resume offset, opens the
 * file, takes its size from fstat and reads at most 1,000,000 bytes with pread. It then writes
 * sections with the sizes and offsets, followed by the chunk as hex written straight into the page
 * buffer. next_resume_from is the offset where the following chunk starts.
 */
#include "agent/backup/backup_files_modes.h"

#include "agent/backup/backup_file_names.h"
#include "agent/backup/backup_folder.h"
#include "agent/backup/request_folder.h"
#include "agent/page.h"
#include "agent/path_confinement.h"
#include "protocol/hex_text.h"
#include "util/strings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tessix {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkBytes = 1'000'000;

// Each section is "\r\n[name]\r\nvalue\r\n".
void section(Page& page, std::string_view name, const std::string& value) {
    page.buffer().writeX("\r\n[" + std::string(name) + "]\r\n" + value + "\r\n");
}

// The descriptor of an open file, closed with the object.
class OpenFile {
public:
    // A failed open leaves -1, which the caller checks through fd().
    explicit OpenFile(const fs::path& file) : m_fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying would close the same descriptor twice.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads up to `count` bytes from `offset` into `out`; fewer only at the end of the file.
std::size_t readAt(int fd, char* out, std::size_t count, std::int64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        // pread leaves the file position alone; an interrupted call is retried and 0 means end of
        // file.
        const ssize_t read = ::pread(fd, out + done, count - done, off_t(offset) + off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw Error("Could not read the file: " + std::string(std::strerror(errno)));
        if (read == 0)
            break;
        done += std::size_t(read);
    }
    return done;
}

} // namespace

void getDbBackupsMode(Page& page) {
    fs::path folder = requestBackupFolder(page);
    std::string database = page.connection().databaseName();
    std::string lines;
    std::error_code error;
    // Any iteration error ends the loop, so an absent folder gives an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // The name test runs first, so only names of this database reach the file-type check.
        if (!isVolumeOf(name, database) || !it->is_regular_file(error))
            continue;
        lines += name + "|" + std::to_string(it->file_size(error)) + "\r\n";
    }
    page.buffer().writeX("\r\n[backup_files]\r\n" + lines);
}

void downloadBackupFileMode(Page& page) {
    fs::path folder = requestBackupFolder(page);
    std::string name = page.fields().decrypted("fn");
    fs::path file = folder / name;
    if (!isPlainFileName(name) || !liesWithin(file, {page.root()}))
        page.buffer().finalizeX2("error: invalid file name");
    std::string resume = trim(page.fields().decrypted("resume_from"));
    // An empty resume_from means 0; text parseInt cannot read gives nullopt and the error below.
    std::optional<std::int64_t> from = resume.empty() ? std::optional<std::int64_t>(0) : parseInt(resume);
    if (!from || *from < 0)
        throw Error("invalid resume_from: " + resume);
    std::error_code error;
    std::optional<OpenFile> in;
    // Only a regular file is opened; otherwise `in` stays empty and the request fails as not
    // found.
    if (fs::is_regular_file(file, error))
        in.emplace(file);
    struct stat status {};
    if (!in || in->fd() < 0 || ::fstat(in->fd(), &status) != 0)
        throw Error("Could not find file " + name);
    const std::int64_t size = status.st_size;
    // E.g. size 2,500,000 from 2,000,000 gives 500,000; an offset at or past the end gives 0, and
    // the sections still go out with an empty chunk.
    const std::size_t wanted =
        *from < size ? std::size_t(std::min<std::int64_t>(kChunkBytes, size - *from)) : 0;
    // Workers serve one request at a time each: a buffer per thread keeps its size between chunks.
    thread_local std::string bytes;
    bytes.resize(wanted);
    // Shrinks to the bytes read, which are fewer when the file got shorter after fstat.
    bytes.resize(readAt(in->fd(), bytes.data(), wanted, *from));
    section(page, "total_file_size", std::to_string(size));
    section(page, "resume_from", std::to_string(*from));
    section(page, "bytes_read", std::to_string(bytes.size()));
    section(page, "next_resume_from", std::to_string(*from + static_cast<std::int64_t>(bytes.size())));
    page.buffer().writeX("\r\n[chunk]\r\n");
    // Two hex digits per byte plus the closing CRLF.
    char* digits = page.buffer().extend(2 * bytes.size() + 2);
    writeHexDigits(bytes, digits);
    std::memcpy(digits + 2 * bytes.size(), "\r\n", 2);
}

} // namespace tessix

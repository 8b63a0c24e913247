/*
 * Provides two ByteSource kinds: a POSIX file descriptor read in loops, and a wrapper around a
 * std::istream. The factories open or take their input and throw Error on failure. From then on
 * each source owns what it reads and closes or frees it on destruction.
 */
#include "util/byte_source.h"

#include "util/error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessix {

namespace {

class FileSource : public ByteSource {
public:
    FileSource(int fd, std::string fileName) : m_fd(fd), m_fileName(std::move(fileName)) {
        struct stat info {};
        // A size is recorded only for regular files. Pipes and devices report atEnd only after a
        // read has returned 0.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            m_knownSize = true;
            m_size = static_cast<unsigned long long>(info.st_size);
        }
    }
    ~FileSource() override { close(m_fd); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    size_t read(char* into, size_t n) override {
        size_t done = 0;
        // ::read may return fewer bytes than asked, so the loop repeats until n bytes arrive or
        // end of file is reached. An interrupted read is retried.
        while (done < n) {
            const ssize_t got = ::read(m_fd, into + done, n - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw Error("Cannot read file \"" + m_fileName + "\". " + std::strerror(errno));
            if (got == 0) {
                m_sawEnd = true;
                break;
            }
            done += size_t(got);
        }
        // m_position counts the bytes read, so atEnd can answer true right after the last byte
        // without another read.
        m_position += done;
        return done;
    }

    bool atEnd() const override { return m_sawEnd || (m_knownSize && m_position >= m_size); }

private:
    int m_fd;
    std::string m_fileName;
    bool m_knownSize = false;
    unsigned long long m_size = 0;
    unsigned long long m_position = 0;
    bool m_sawEnd = false;
};

class StreamSource : public ByteSource {
public:
    explicit StreamSource(std::unique_ptr<std::istream> stream) : m_stream(std::move(stream)) {}

    size_t read(char* into, size_t n) override {
        // istream::read sets eofbit and failbit when it runs out of data. Only badbit counts as an
        // error, and gcount gives how many bytes arrived.
        m_stream->read(into, std::streamsize(n));
        if (m_stream->bad())
            throw Error("Cannot read stream");
        return size_t(m_stream->gcount());
    }

    bool atEnd() const override {
        // peek looks one byte ahead, so the end is seen before a read returns 0.
        return !m_stream->good() || m_stream->peek() == std::istream::traits_type::eof();
    }

private:
    std::unique_ptr<std::istream> m_stream;
};

} // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& fileName) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of child processes, and an open interrupted by a
        // signal is retried.
        fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw Error("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    // From here on the FileSource owns fd and closes it in its destructor.
    return std::make_unique<FileSource>(fd, fileName);
}

std::unique_ptr<ByteSource> streamSource(std::unique_ptr<std::istream> stream) {
    if (!stream)
        throw Error("No stream to read");
    return std::make_unique<StreamSource>(std::move(stream));
}

} // namespace tessix

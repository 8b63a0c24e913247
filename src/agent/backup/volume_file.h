#pragma once

#include "util/block_writer.h"

#include <filesystem>
#include <memory>

namespace tessix {

// A volume being written: a new file, filled through a block writer so that rows cost few system calls.
// Whatever is gathered reaches the file when it is flushed or closed, also after a failure, so that a
// partial file shows how far a run got.
class VolumeFile {
public:
    // Creates the file, which must not exist yet; nothing when it cannot be created.
    static std::unique_ptr<VolumeFile> create(const std::filesystem::path& file);
    ~VolumeFile();
    VolumeFile(const VolumeFile&) = delete;
    VolumeFile& operator=(const VolumeFile&) = delete;

    BlockWriter& out() { return m_out; }
    // Writes what is gathered; throws Error when the file cannot take it.
    void flush();

private:
    VolumeFile(int fd, std::filesystem::path file);
    void write(std::string_view bytes);

    int m_fd;
    std::filesystem::path m_file;
    BlockWriter m_out;
};

} // namespace tessix

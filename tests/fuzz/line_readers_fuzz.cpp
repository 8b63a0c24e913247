// Arbitrary file contents through the line readers: at a small buffer and at the default one, the lines
// read piecewise must be the lines of the whole decoded file.
#include "../util/line_reader_oracle.h"
#include "util/stream_lines.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One scratch file per fuzzing process, rewritten for every input and removed at exit.
const std::string& scratchFile() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessix-line-fuzz-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { std::remove(scratchFile().c_str()); });
        return pattern;
    }();
    return path;
}

void writeScratch(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(scratchFile().c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

void checkReadsAt(std::size_t bufferSize, std::string_view bytes) {
    tessix::TStreamLinesX reader(scratchFile(), true, bufferSize);
    const int type = reader.fileType();
    if (type != tessix::DetectFileType(scratchFile()) || reader.exitCode() != 0)
        std::abort();
    const auto lines = tessix::test::readAllLines([&] { return reader.GetStreamLines(); });
    const std::string whole = tessix::test::wholeTextOfType(bytes, type);
    if (!tessix::test::readerLinesAgree(lines, whole, type == tessix::kFileTypeBinary)) {
        std::fprintf(stderr, "buffer size %zu, file type %d: lines differ from the whole file\n", bufferSize,
                     type);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeScratch(data, size);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkReadsAt(2 + size % 13, bytes);
    checkReadsAt(tessix::kDefaultLineBufferSize, bytes);
    return 0;
}

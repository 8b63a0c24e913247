// Arbitrary file contents through the line readers: at a small buffer and at the default one, and through
// the read step with tiny pieces, the lines read piecewise must be the lines of the whole decoded file.
#include "../util/line_reader_oracle.h"
#include "util/line_list_maker.h"
#include "util/stream_lines.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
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
    tessix::LineReader reader(scratchFile(), true, bufferSize);
    const int type = reader.fileType();
    if (type != tessix::detectFileType(scratchFile()) || reader.exitCode() != 0)
        std::abort();
    const auto lines = tessix::test::readAllLines([&] { return reader.getStreamLines(); });
    const std::string whole = tessix::test::wholeTextOfType(bytes, type);
    if (!tessix::test::readerLinesAgree(lines, whole, type == tessix::kFileTypeBinary)) {
        std::fprintf(stderr, "buffer size %zu, file type %d: lines differ from the whole file\n", bufferSize,
                     type);
        std::abort();
    }
}

// The read step alone with tiny reads and pieces, so that short inputs cross many piece boundaries.
void checkSmallPieces(std::string_view bytes) {
    // Tiny for short inputs; for long ones still hundreds of boundaries, at a bearable speed.
    const size_t readSize = 1 + bytes.size() % 23 + bytes.size() / 64;
    const size_t pieceSize = 1 + bytes.size() % 5 + bytes.size() / 512;
    const auto readAll = [&](tessix::ChunkRules rules, tessix::LineDecoding decoding) {
        tessix::LineChunker chunker(
            tessix::streamSource(std::make_unique<std::istringstream>(std::string(bytes))), rules);
        tessix::LineListMaker maker;
        return tessix::test::readAllLines([&] { return maker.nextLines(chunker, decoding); });
    };
    const std::string text(bytes);
    const bool agree =
        readAll({readSize, 1, false, pieceSize}, tessix::LineDecoding::AsIs) == tessix::splitLines(text) &&
        tessix::test::readerLinesAgree(readAll({readSize, 1, true, pieceSize}, tessix::LineDecoding::AsIs),
                                       text, true) &&
        readAll({readSize, 2, false, pieceSize}, tessix::LineDecoding::Utf16le) ==
            tessix::splitLines(tessix::utf16leToUtf8(bytes));
    if (!agree) {
        std::fprintf(stderr, "read size %zu, piece size %zu: lines differ from the whole text\n", readSize,
                     pieceSize);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeScratch(data, size);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkReadsAt(2 + size % 13, bytes);
    checkReadsAt(tessix::kDefaultLineBufferSize, bytes);
    checkSmallPieces(bytes);
    return 0;
}

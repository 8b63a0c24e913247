#pragma once

#include "util/line_chunker.h"
#include "util/line_list_maker.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

// Piecewise line reading of text files of any size. Each call of a reader hands out the complete lines of
// its next read as UTF-8 strings (line ends dropped); an empty list means the end. A reader made on a file
// name opens the file itself and throws Error when it cannot; the second constructor takes a stream that the
// reader then owns.

namespace tessix {

inline constexpr size_t kDefaultLineBufferSize = 4096;

// Single-byte text, cut after CR and LF; reads bufferSize - 1 bytes at a time.
class AnsiLineReader {
public:
    explicit AnsiLineReader(const std::string& fileName, size_t bufferSize = kDefaultLineBufferSize);
    explicit AnsiLineReader(std::unique_ptr<std::istream> stream, size_t bufferSize = kDefaultLineBufferSize);

    // The next lines, decoded with the ANSI code page.
    std::vector<std::string> getStreamLinesWide();
    // The next lines, decoded as UTF-8 (invalid sequences become U+FFFD).
    std::vector<std::string> getStreamLinesUtf8();

private:
    LineChunker m_chunker;
    LineListMaker m_lines;
};

// UTF-16 little-endian text; reads bufferSize - 2 bytes at a time. A byte-order mark FF FE at the start is
// dropped; a start of FE FF (big-endian) gives no lines at all.
class WideLineReader {
public:
    explicit WideLineReader(const std::string& fileName, size_t bufferSize = kDefaultLineBufferSize);
    explicit WideLineReader(std::unique_ptr<std::istream> stream, size_t bufferSize = kDefaultLineBufferSize);

    // The next lines.
    std::vector<std::string> getStreamLines();

private:
    LineChunker m_chunker;
    LineListMaker m_lines;
    bool m_started = false;
    bool m_bigEndian = false;
};

// UTF-8 text; a byte-order mark EF BB BF at the start is skipped. Reads bufferSize - 1 bytes at a time.
class Utf8LineReader {
public:
    explicit Utf8LineReader(const std::string& fileName, size_t bufferSize = kDefaultLineBufferSize);
    explicit Utf8LineReader(std::unique_ptr<std::istream> stream, size_t bufferSize = kDefaultLineBufferSize);

    // The next lines (invalid sequences become U+FFFD).
    std::vector<std::string> getStreamLinesWide();
    // The same as getStreamLinesWide.
    std::vector<std::string> getStreamLinesUtf8() { return getStreamLinesWide(); }

private:
    LineChunker m_chunker;
    LineListMaker m_lines;
    bool m_started = false;
};

// Any bytes shown as text: zero bytes become ".", and a read is cut after any character below 32, so
// memory stays bounded on files without line ends. Lines are split at CR and LF only, so where a read was
// cut at another control character the line breaks there too. Reads bufferSize - 1 bytes at a time.
class BinaryLineReader {
public:
    explicit BinaryLineReader(const std::string& fileName, size_t bufferSize = kDefaultLineBufferSize);
    explicit BinaryLineReader(std::unique_ptr<std::istream> stream,
                              size_t bufferSize = kDefaultLineBufferSize);

    // The next lines, decoded with the ANSI code page.
    std::vector<std::string> getStreamLinesWide();
    // The next lines as bytes, not decoded.
    std::vector<std::string> getStreamLinesAnsi();

private:
    LineChunker m_chunker;
    LineListMaker m_lines;
};

// File types found by detectFileType.
inline constexpr int kFileTypeUnreadable = -1;
inline constexpr int kFileTypeAnsi = 1;
inline constexpr int kFileTypeUtf16Le = 2;
inline constexpr int kFileTypeBinary = 3; // also UTF-16 big-endian
inline constexpr int kFileTypeUtf8Bom = 4;

// The text kind of a file from its first 1000 bytes: -1 unreadable, 1 ANSI, 2 UTF-16 LE (FF FE),
// 3 binary or UTF-16 BE (FE FF), 4 UTF-8 with byte-order mark (EF BB BF).
int detectFileType(const std::string& fileName);

// True for bytes starting with "MZ", holding four control characters other than TAB, LF and CR (zero
// bytes not counted), or with more than 40% of them control characters or bytes above 240.
bool looksBinary(const unsigned char* bytes, size_t n);

// Detects a file's kind and reads it with the matching reader.
class LineReader {
public:
    static constexpr int kExitReady = 0;
    static constexpr int kExitBinaryRefused = 101;
    static constexpr int kExitUnreadable = 102;

    // Detects the type; makes no reader for an unreadable file (exit code 102) or for a binary one when
    // allowBinary is false (exit code 101). Never throws.
    LineReader(const std::string& fileName, bool allowBinary, size_t bufferSize = kDefaultLineBufferSize);
    ~LineReader();

    // The next lines; empty at the end and always for a refused binary file. Throws Error("x") for an
    // unreadable file.
    std::vector<std::string> getStreamLines();

    int fileType() const { return m_fileType; }
    int exitCode() const { return m_exitCode; }
    bool allowBinary() const { return m_allowBinary; }

private:
    int m_fileType;
    bool m_allowBinary;
    int m_exitCode = kExitReady;
    std::unique_ptr<AnsiLineReader> sln1;
    std::unique_ptr<WideLineReader> sln2;
    std::unique_ptr<BinaryLineReader> sln3;
    std::unique_ptr<Utf8LineReader> sln4;
};

} // namespace tessix

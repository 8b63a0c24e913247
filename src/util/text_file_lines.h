#pragma once

#include "util/stream_lines.h"

#include <memory>
#include <string>
#include <vector>

namespace tessix {

// A text file's lines read by pieces, as the line reader detects the file; but a file without byte-order mark
// whose first read is well-formed UTF-8 is read as UTF-8, as a file read whole would be (the line reader
// alone takes it for single-byte text). Non-UTF-8 bytes that appear only after the first read become U+FFFD.
class TextFileLines {
public:
    // Throws Error "Cannot open file "<name>"." for a file that cannot be read.
    TextFileLines(const std::string& fileName, size_t readSize = kDefaultLineBufferSize);
    ~TextFileLines();
    TextFileLines(const TextFileLines&) = delete;
    TextFileLines& operator=(const TextFileLines&) = delete;

    // The complete lines of the next read; empty at the end.
    std::vector<std::string> next();

private:
    LineReader m_detected;
    std::unique_ptr<AnsiLineReader> m_utf8;
};

} // namespace tessix

/*
 * Reads a text file's lines in pieces through a LineReader that detects the encoding. When that
 * reader reports single-byte (ANSI) text, the constructor checks the file's first read for valid
 * UTF-8 and, if it passes, adds an AnsiLineReader whose UTF-8 lines next returns instead. The
 * choice is made once, in the constructor.
 */
#include "util/text_file_lines.h"

#include "util/error.h"
#include "util/text_codec.h"

#include <fstream>

namespace tessix {

namespace {

// The first bytes of a file, up to `count`.
std::string fileStart(const std::string& fileName, size_t count) {
    std::ifstream file(fileName, std::ios::binary);
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

} // namespace

TextFileLines::TextFileLines(const std::string& fileName, size_t readSize)
    : m_detected(fileName, false, readSize) {
    if (m_detected.exitCode() == LineReader::kExitUnreadable)
        throw Error("Cannot open file \"" + fileName + "\".");
    if (m_detected.fileType() != kFileTypeAnsi)
        return;
    const std::string start = fileStart(fileName, readSize);
    // Up to the last line end no character is cut off.
    const size_t lineEnd = start.find_last_of("\r\n");
    if (isValidUtf8(std::string_view(start).substr(0, lineEnd == std::string::npos ? start.size() : lineEnd)))
        m_utf8 = std::make_unique<AnsiLineReader>(fileName, readSize);
}

TextFileLines::~TextFileLines() = default;

// Each call advances only the reader chosen in the constructor; the other is left unread.
std::vector<std::string> TextFileLines::next() {
    return m_utf8 ? m_utf8->getStreamLinesUtf8() : m_detected.getStreamLines();
}

} // namespace tessix

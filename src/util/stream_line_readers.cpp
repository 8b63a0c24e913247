/*
 * Builds four line readers, each on its own LineChunker and LineListMaker. They differ in chunk
 * rules, byte-order-mark handling and the LineDecoding they pass. Each reader either opens a file
 * through openFileSource or wraps a stream through streamSource.
 */
#include "util/stream_lines.h"

#include <algorithm>

namespace tessix {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

ChunkRules byteRules(size_t bufferSize, bool cutAtAnyControl) {
    // One byte is kept back, and sizes below 2 count as 2. So bufferSize 4096 reads 4095 bytes at
    // a time, and 0 reads 1.
    return {std::max<size_t>(bufferSize, 2) - 1, 1, cutAtAnyControl};
}

ChunkRules wideRules(size_t bufferSize) {
    // Two bytes are kept back and the rest is rounded down to whole UTF-16 units. So 4096 gives
    // 4094, 7 gives 4, and anything below 4 gives 2.
    const size_t readSize = (std::max<size_t>(bufferSize, 4) - 2) / 2 * 2;
    return {readSize, 2, false};
}

} // namespace

AnsiLineReader::AnsiLineReader(const std::string& fileName, size_t bufferSize)
    : m_chunker(openFileSource(fileName), byteRules(bufferSize, false)) {}

AnsiLineReader::AnsiLineReader(std::unique_ptr<std::istream> stream, size_t bufferSize)
    : m_chunker(streamSource(std::move(stream)), byteRules(bufferSize, false)) {}

std::vector<std::string> AnsiLineReader::getStreamLinesWide() {
    return m_lines.nextLines(m_chunker, LineDecoding::Ansi);
}

std::vector<std::string> AnsiLineReader::getStreamLinesUtf8() {
    return m_lines.nextLines(m_chunker, LineDecoding::UntrustedUtf8);
}

WideLineReader::WideLineReader(const std::string& fileName, size_t bufferSize)
    : m_chunker(openFileSource(fileName), wideRules(bufferSize)) {}

WideLineReader::WideLineReader(std::unique_ptr<std::istream> stream, size_t bufferSize)
    : m_chunker(streamSource(std::move(stream)), wideRules(bufferSize)) {}

std::vector<std::string> WideLineReader::getStreamLines() {
    if (!m_started) {
        m_started = true;
        // The start is checked once, before the first read. A file shorter than two bytes matches
        // neither mark.
        const std::string_view head = m_chunker.peek(2);
        m_bigEndian = head == kUtf16BeBom;
        if (head == kUtf16LeBom)
            m_chunker.skip(2);
    }
    // A big-endian start gives an empty list on this call and every later one, which callers read
    // as the end.
    if (m_bigEndian)
        return {};
    return m_lines.nextLines(m_chunker, LineDecoding::Utf16le);
}

Utf8LineReader::Utf8LineReader(const std::string& fileName, size_t bufferSize)
    : m_chunker(openFileSource(fileName), byteRules(bufferSize, false)) {}

Utf8LineReader::Utf8LineReader(std::unique_ptr<std::istream> stream, size_t bufferSize)
    : m_chunker(streamSource(std::move(stream)), byteRules(bufferSize, false)) {}

std::vector<std::string> Utf8LineReader::getStreamLinesWide() {
    if (!m_started) {
        m_started = true;
        // The three mark bytes are consumed only when present, so the first line starts at the
        // first text byte.
        if (m_chunker.peek(kUtf8Bom.size()) == kUtf8Bom)
            m_chunker.skip(kUtf8Bom.size());
    }
    return m_lines.nextLines(m_chunker, LineDecoding::UntrustedUtf8);
}

BinaryLineReader::BinaryLineReader(const std::string& fileName, size_t bufferSize)
    : m_chunker(openFileSource(fileName), byteRules(bufferSize, true)) {}

BinaryLineReader::BinaryLineReader(std::unique_ptr<std::istream> stream, size_t bufferSize)
    : m_chunker(streamSource(std::move(stream)), byteRules(bufferSize, true)) {}

std::vector<std::string> BinaryLineReader::getStreamLinesWide() {
    // Zero bytes are shown as dots, then the bytes are decoded with the ANSI code page.
    // getStreamLinesAnsi below keeps the bytes undecoded instead.
    return m_lines.nextLines(m_chunker, LineDecoding::Ansi, true);
}

std::vector<std::string> BinaryLineReader::getStreamLinesAnsi() {
    return m_lines.nextLines(m_chunker, LineDecoding::AsIs, true);
}

} // namespace tessix

#include "util/stream_lines.h"
#include "util/strings.h"
#include "util/text_codec.h"
#include "util/utf8.h"

#include <algorithm>

namespace tessix {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

ChunkRules byteRules(size_t bufferSize, bool cutAtAnyControl) {
    return {std::max<size_t>(bufferSize, 2) - 1, 1, cutAtAnyControl};
}

ChunkRules wideRules(size_t bufferSize) {
    const size_t readSize = (std::max<size_t>(bufferSize, 4) - 2) / 2 * 2;
    return {readSize, 2, false};
}

// The lines of a read; text that is not plain UTF-8 already is decoded into `scratch` first.
std::vector<std::string> linesOf(std::string_view text, std::string& scratch,
                                 bool (*isPlain)(std::string_view),
                                 void (*decode)(std::string&, std::string_view)) {
    if (isPlain(text))
        return splitLines(text);
    scratch.clear();
    decode(scratch, text);
    return splitLines(scratch);
}

std::vector<std::string> linesOfAnsi(std::string_view text, std::string& scratch) {
    return linesOf(text, scratch, isAscii, appendAnsiAsUtf8);
}

std::vector<std::string> linesOfUtf8(std::string_view text, std::string& scratch) {
    return linesOf(text, scratch, isValidUtf8, appendValidUtf8);
}

} // namespace

TAnsiStreamLN::TAnsiStreamLN(const std::string& fileName, size_t bufferSize)
    : m_chunker(openFileSource(fileName), byteRules(bufferSize, false)) {}

TAnsiStreamLN::TAnsiStreamLN(std::unique_ptr<std::istream> stream, size_t bufferSize)
    : m_chunker(streamSource(std::move(stream)), byteRules(bufferSize, false)) {}

std::vector<std::string> TAnsiStreamLN::GetStreamLinesWide() {
    return linesOfAnsi(m_chunker.next(), m_decoded);
}

std::vector<std::string> TAnsiStreamLN::GetStreamLinesUtf8() {
    return linesOfUtf8(m_chunker.next(), m_decoded);
}

TWideStreamLN::TWideStreamLN(const std::string& fileName, size_t bufferSize)
    : m_chunker(openFileSource(fileName), wideRules(bufferSize)) {}

TWideStreamLN::TWideStreamLN(std::unique_ptr<std::istream> stream, size_t bufferSize)
    : m_chunker(streamSource(std::move(stream)), wideRules(bufferSize)) {}

std::vector<std::string> TWideStreamLN::GetStreamLines() {
    if (!m_started) {
        m_started = true;
        const std::string_view head = m_chunker.peek(2);
        m_bigEndian = head == kUtf16BeBom;
        if (head == kUtf16LeBom)
            m_chunker.skip(2);
    }
    if (m_bigEndian)
        return {};
    m_decoded.clear();
    appendUtf16leAsUtf8(m_decoded, m_chunker.next());
    return splitLines(m_decoded);
}

TUtf8StreamLn::TUtf8StreamLn(const std::string& fileName, size_t bufferSize)
    : m_chunker(openFileSource(fileName), byteRules(bufferSize, false)) {}

TUtf8StreamLn::TUtf8StreamLn(std::unique_ptr<std::istream> stream, size_t bufferSize)
    : m_chunker(streamSource(std::move(stream)), byteRules(bufferSize, false)) {}

std::vector<std::string> TUtf8StreamLn::GetStreamLinesWide() {
    if (!m_started) {
        m_started = true;
        if (m_chunker.peek(kUtf8Bom.size()) == kUtf8Bom)
            m_chunker.skip(kUtf8Bom.size());
    }
    return linesOfUtf8(m_chunker.next(), m_decoded);
}

TBinaryStreamLN::TBinaryStreamLN(const std::string& fileName, size_t bufferSize)
    : m_chunker(openFileSource(fileName), byteRules(bufferSize, true)) {}

TBinaryStreamLN::TBinaryStreamLN(std::unique_ptr<std::istream> stream, size_t bufferSize)
    : m_chunker(streamSource(std::move(stream)), byteRules(bufferSize, true)) {}

std::string_view TBinaryStreamLN::nextText() {
    m_text.assign(m_chunker.next());
    std::replace(m_text.begin(), m_text.end(), '\0', '.');
    return m_text;
}

std::vector<std::string> TBinaryStreamLN::GetStreamLinesWide() {
    return linesOfAnsi(nextText(), m_decoded);
}

std::vector<std::string> TBinaryStreamLN::GetStreamLinesAnsi() {
    return splitLines(nextText());
}

} // namespace tessix

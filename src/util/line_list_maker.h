#pragma once

#include "util/line_chunker.h"
#include "util/text_codec.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// How the bytes of a read become UTF-8 lines.
enum class LineDecoding {
    AsIs,          // taken as they are
    UntrustedUtf8, // UTF-8; invalid sequences become U+FFFD
    Ansi,          // the ANSI code page (the page in use at the first read)
    Utf16le,       // UTF-16 little-endian
};

// Builds the list of lines (splitLines) of one read, decoding each piece of the read as it comes and each
// line while it is still in the cache. It learns the average line length, so each list is allocated once.
class LineListMaker {
public:
    // The decoded lines of the chunker's next read; empty at the end. With zerosAsDots, zero bytes are
    // shown as "." before decoding (binary files).
    std::vector<std::string> nextLines(LineChunker& chunker, LineDecoding decoding, bool zerosAsDots = false);

private:
    void addLines(std::vector<std::string>& lines, std::string_view piece, LineDecoding decoding);
    // Adds the piece's lines; lines with bytes from 128 up are made by decodeLine(line).
    template <class DecodeLine>
    static void addLinesWith(std::vector<std::string>& lines, std::string_view piece,
                             DecodeLine&& decodeLine);

    std::optional<AnsiDecoder> m_ansi;
    std::string m_decoded;
    std::string m_dotted;
    size_t m_bytesSeen = 0;
    size_t m_linesSeen = 0;
};

} // namespace tessix

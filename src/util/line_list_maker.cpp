/*
 * Turns each read of a LineChunker into a vector of UTF-8 lines. nextLines takes the read piece by
 * piece and can replace zero bytes, and addLines decodes each piece by the chosen LineDecoding.
 * Byte and line totals persist across calls and size each later vector. The ANSI decoder is
 * created on first use and kept.
 */
#include "util/line_list_maker.h"

#include "util/strings.h"

#include <algorithm>

namespace tessix {

std::vector<std::string> LineListMaker::nextLines(LineChunker& chunker, LineDecoding decoding,
                                                  bool zerosAsDots) {
    std::vector<std::string> lines;
    if (m_linesSeen > 0)
        lines.reserve(chunker.readSize() / (m_bytesSeen / m_linesSeen + 1) + 16);
    chunker.next([&](std::string_view piece) {
        m_bytesSeen += piece.size();
        if (zerosAsDots && piece.find('\0') != std::string_view::npos) {
            // The piece views the chunker's read-only buffer, so zero bytes are replaced in a copy
            // kept in m_dotted and reused across pieces.
            m_dotted.assign(piece);
            std::replace(m_dotted.begin(), m_dotted.end(), '\0', '.');
            piece = m_dotted;
        }
        addLines(lines, piece, decoding);
    });
    m_linesSeen += lines.size();
    return lines;
}

void LineListMaker::addLines(std::vector<std::string>& lines, std::string_view piece, LineDecoding decoding) {
    switch (decoding) {
    case LineDecoding::AsIs:
        addLinesWith(lines, piece, [](std::string_view line) { return std::string(line); });
        return;
    case LineDecoding::UntrustedUtf8:
        addLinesWith(lines, piece, [](std::string_view line) {
            return isValidUtf8(line) ? std::string(line) : toValidUtf8(line);
        });
        return;
    case LineDecoding::Ansi:
        if (!m_ansi)
            m_ansi.emplace();
        addLinesWith(lines, piece, [this](std::string_view line) {
            std::string decoded;
            m_ansi->append(decoded, line);
            return decoded;
        });
        return;
    case LineDecoding::Utf16le:
        // A piece ends after a line end, so no character is split between two pieces.
        m_decoded.clear();
        // The whole piece is converted first so lines are split in UTF-8, and the decoded lines
        // are then copied unchanged.
        appendUtf16leAsUtf8(m_decoded, piece);
        addLinesWith(lines, m_decoded, [](std::string_view line) { return std::string(line); });
        return;
    }
}

template <class DecodeLine>
void LineListMaker::addLinesWith(std::vector<std::string>& lines, std::string_view piece,
                                 DecodeLine&& decodeLine) {
    forEachLine(piece, [&](std::string_view line, bool ascii) {
        if (ascii)
            lines.emplace_back(line);
        else
            lines.push_back(decodeLine(line));
    });
}

} // namespace tessix

#include "util/line_chunker.h"

#include <algorithm>
#include <cstring>

namespace tessix {

LineChunker::LineChunker(std::unique_ptr<ByteSource> source, ChunkRules rules)
    : m_source(std::move(source)), m_rules(rules) {
    // Whole characters only, and at least one per read and piece, so every step moves on.
    const size_t unit = m_rules.unitSize;
    m_rules.readSize = std::max(m_rules.readSize / unit * unit, unit);
    m_rules.pieceSize = std::max(m_rules.pieceSize / unit * unit, unit);
}

bool LineChunker::next(const std::function<void(std::string_view)>& takePiece) {
    const size_t unit = m_rules.unitSize;
    compact();
    // Bytes of this read taken so far: the rest of the last read counts, as the read starts with it.
    size_t taken = m_end;
    if (m_afterCr) {
        m_afterCr = false;
        taken += readMore(unit - std::min(unit, m_end));
        if (m_end >= unit && isUnit(0, '\n'))
            m_begin = unit;
    }
    size_t readEnd = m_rules.readSize;
    bool handedAny = false;
    const auto handOutUpTo = [&](size_t end) {
        handOut(end, takePiece);
        handedAny = true;
    };
    while (true) {
        if (taken < readEnd && !m_source->atEnd())
            taken += readMore(std::min(m_rules.pieceSize, readEnd - taken));
        if (m_source->atEnd()) {
            if (m_end > m_begin)
                handOutUpTo(m_end);
            return handedAny;
        }
        if (taken < readEnd) {
            // Within the read: hand on the complete lines so far. A CR at the very end waits for the next
            // piece, which may start with its LF.
            const size_t searchEnd = isUnit(m_end - unit, '\r') ? m_end - unit : m_end;
            if (const size_t lineEnd = lastMatch(m_begin, searchEnd, false))
                handOutUpTo(lineEnd);
            continue;
        }
        if (const size_t cut = lastMatch(m_begin, m_end, true)) {
            handOutUpTo(cut);
            m_afterCr = isUnit(cut - unit, '\r') && cut == m_end;
            return true;
        }
        if (handedAny)
            return true; // the read's last line end lay in a piece already handed on
        // No line end in the whole read: read on, so that a line longer than the buffer comes whole.
        readEnd += m_rules.readSize;
    }
}

std::string_view LineChunker::peek(size_t n) {
    compact();
    if (m_end < n)
        readMore(n - m_end);
    return {m_buffer.get(), std::min(n, m_end)};
}

void LineChunker::skip(size_t n) {
    m_begin = std::min(m_begin + n, m_end);
}

void LineChunker::handOut(size_t end, const std::function<void(std::string_view)>& takePiece) {
    takePiece(std::string_view(m_buffer.get() + m_begin, end - m_begin));
    m_begin = end;
}

void LineChunker::compact() {
    if (m_begin == 0)
        return;
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
}

size_t LineChunker::readMore(size_t n) {
    compact();
    if (m_end + n > m_capacity) {
        const size_t capacity = std::max(m_end + n, m_capacity * 2);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_end > 0)
            std::memcpy(grown.get(), m_buffer.get(), m_end);
        m_buffer = std::move(grown);
        m_capacity = capacity;
    }
    const size_t got = m_source->read(m_buffer.get() + m_end, n);
    m_end += got;
    return got;
}

size_t LineChunker::lastMatch(size_t from, size_t to, bool cut) const {
    const size_t unit = m_rules.unitSize;
    const bool anyControl = cut && m_rules.cutAtAnyControl;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_buffer.get());
    for (size_t at = from + (to - from) / unit * unit; at > from; at -= unit) {
        const unsigned char* c = bytes + at - unit;
        if (unit == 2 && c[1] != 0)
            continue;
        // The binary reader shows zero bytes as "." before cutting, so they are no cut points.
        if (anyControl ? (c[0] < 32 && c[0] != 0) : (c[0] == '\r' || c[0] == '\n'))
            return at;
    }
    return 0;
}

bool LineChunker::isUnit(size_t at, char c) const {
    const char* bytes = m_buffer.get() + at;
    return bytes[0] == c && (m_rules.unitSize == 1 || bytes[1] == 0);
}

} // namespace tessix

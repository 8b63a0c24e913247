#include "util/line_chunker.h"

#include <algorithm>
#include <cstring>

namespace tessix {

LineChunker::LineChunker(std::unique_ptr<ByteSource> source, ChunkRules rules)
    : m_source(std::move(source)), m_rules(rules) {}

std::string_view LineChunker::next() {
    const size_t unit = m_rules.unitSize;
    compact();
    size_t start = 0;
    if (m_afterCr) {
        m_afterCr = false;
        fillTo(unit);
        if (m_end >= unit && isUnit(0, '\n'))
            start = unit;
    }
    fillTo(start + m_rules.readSize);
    size_t scanFrom = start;
    while (!m_source->atEnd()) {
        const size_t cut = lastCut(scanFrom);
        if (cut != 0)
            return handOut(start, cut);
        // No line end yet: read on, so that a line longer than the buffer is returned whole.
        scanFrom = start + (m_end - start) / unit * unit;
        const size_t before = m_end;
        fillTo(m_end + m_rules.readSize);
        if (m_end == before)
            break;
    }
    return handOut(start, m_end);
}

std::string_view LineChunker::handOut(size_t start, size_t cut) {
    m_begin = cut;
    m_afterCr = cut - start >= m_rules.unitSize && isUnit(cut - m_rules.unitSize, '\r');
    return {m_buffer.get() + start, cut - start};
}

std::string_view LineChunker::peek(size_t n) {
    compact();
    fillTo(n);
    return {m_buffer.get(), std::min(n, m_end)};
}

void LineChunker::skip(size_t n) {
    m_begin = std::min(m_begin + n, m_end);
}

void LineChunker::compact() {
    if (m_begin == 0)
        return;
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
}

void LineChunker::fillTo(size_t size) {
    if (m_end >= size || m_source->atEnd())
        return;
    if (size > m_capacity) {
        const size_t capacity = std::max(size, m_capacity * 2);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_end > 0)
            std::memcpy(grown.get(), m_buffer.get(), m_end);
        m_buffer = std::move(grown);
        m_capacity = capacity;
    }
    m_end += m_source->read(m_buffer.get() + m_end, size - m_end);
}

size_t LineChunker::lastCut(size_t from) const {
    const size_t unit = m_rules.unitSize;
    for (size_t at = from + (m_end - from) / unit * unit; at > from; at -= unit)
        if (isCutUnit(at - unit))
            return at;
    return 0;
}

bool LineChunker::isCutUnit(size_t at) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_buffer.get()) + at;
    if (m_rules.unitSize == 2 && bytes[1] != 0)
        return false;
    // The binary reader shows zero bytes as "." before cutting, so they are no cut points.
    if (m_rules.cutAtAnyControl)
        return bytes[0] < 32 && bytes[0] != 0;
    return bytes[0] == '\r' || bytes[0] == '\n';
}

bool LineChunker::isUnit(size_t at, char c) const {
    const char* bytes = m_buffer.get() + at;
    return bytes[0] == c && (m_rules.unitSize == 1 || bytes[1] == 0);
}

} // namespace tessix

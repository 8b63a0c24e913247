#include "agent/reply_buffer.h"

#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"

namespace tessix {

void ReplyBuffer::finalizeX(std::string_view s) {
    m_text += s;
    throw ReplyFinished{};
}

void ReplyBuffer::finalizeX2(std::string_view s) {
    m_text.assign(s);
    throw ReplyFinished{};
}

char* ReplyBuffer::extend(std::size_t bytes) {
    const std::size_t start = m_text.size();
    // Growing by what the space needs, not by doubling, keeps a large reply at its size.
    m_text.reserve(start + bytes);
    m_text.resize(start + bytes);
    return m_text.data() + start;
}

void ReplyBuffer::writeTable1(std::string_view s) {
    m_text += sectionAfterBlankLine("table1");
    writeTable1NoHeader(s);
}

void ReplyBuffer::writeTable1NoHeader(std::string_view s) {
    m_text += oneRowTable(s);
}

} // namespace tessix

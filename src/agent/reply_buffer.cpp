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

void ReplyBuffer::writeTable1(std::string_view s) {
    m_text += sectionAfterBlankLine("table1");
    writeTable1NoHeader(s);
}

void ReplyBuffer::writeTable1NoHeader(std::string_view s) {
    m_text += oneRowTable(s);
}

} // namespace tessix

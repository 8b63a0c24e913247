#include "agent/reply_buffer.h"

#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"

namespace tessix {

void ReplyBuffer::FinalizeX(std::string_view s) {
    m_text += s;
    throw ReplyFinished{};
}

void ReplyBuffer::FinalizeX2(std::string_view s) {
    m_text.assign(s);
    throw ReplyFinished{};
}

void ReplyBuffer::WriteTable1(std::string_view s) {
    m_text += sectionAfterBlankLine("table1");
    WriteTable1NoHeader(s);
}

void ReplyBuffer::WriteTable1NoHeader(std::string_view s) {
    m_text += oneRowTable(s);
}

} // namespace tessix

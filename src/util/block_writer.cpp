/*
 * Puts a fixed block in front of a sink. The header's inline append paths fill the block, and
 * appendPastBlock and flush pass it on when a piece does not fit.
 */
#include "util/block_writer.h"

namespace tessix {

BlockWriter::BlockWriter(Sink sink)
    : m_sink(std::move(sink)), m_block(kBlockSize), m_end(m_block.data()),
      m_limit(m_block.data() + kBlockSize) {}

void BlockWriter::appendPastBlock(std::string_view bytes) {
    flush();
    // A piece as large as a block goes to the sink as it is.
    if (bytes.size() >= kBlockSize) {
        m_sink(bytes);
        return;
    }
    // After the flush the block is empty and the piece is smaller than a block, so it fits.
    std::memcpy(m_end, bytes.data(), bytes.size());
    m_end += bytes.size();
}

void BlockWriter::flush() {
    if (m_end == m_block.data())
        return;
    m_sink(std::string_view(m_block.data(), size_t(m_end - m_block.data())));
    m_end = m_block.data();
}

std::string collectBlocks(const std::function<void(BlockWriter& out)>& produce) {
    std::string text;
    BlockWriter out([&text](std::string_view bytes) { text.append(bytes); });
    produce(out);
    out.flush();
    return text;
}

} // namespace tessix

#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// Gathers many small pieces into one block and hands the block to a sink when it fills: formatters write
// straight into memory, and the file below sees few large writes.
class BlockWriter {
public:
    using Sink = std::function<void(std::string_view bytes)>;

    static constexpr size_t kBlockSize = 256 * 1024;

    explicit BlockWriter(Sink sink);
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Room for `count` bytes (at most kBlockSize) at the returned pointer; commit() takes what was written.
    char* room(size_t count) {
        if (size_t(m_limit - m_end) < count)
            flush();
        return m_end;
    }
    // Takes the bytes written into room() up to `end`.
    void commit(char* end) { m_end = end; }

    void append(std::string_view bytes) {
        if (bytes.size() > size_t(m_limit - m_end))
            return appendPastBlock(bytes);
        std::memcpy(m_end, bytes.data(), bytes.size());
        m_end += bytes.size();
    }
    void append(char c) {
        *room(1) = c;
        ++m_end;
    }

    // Hands what is gathered to the sink. Call it at the end: nothing is flushed on destruction.
    void flush();

private:
    void appendPastBlock(std::string_view bytes);

    Sink m_sink;
    std::vector<char> m_block;
    char* m_end;
    char* m_limit;
};

// The bytes that `produce` writes, as one text.
std::string collectBlocks(const std::function<void(BlockWriter& out)>& produce);

} // namespace tessix

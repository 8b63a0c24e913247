#pragma once

#include "util/byte_source.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace tessix {

// How a line reader reads: bytes per read, bytes per character, and which characters may end a read.
struct ChunkRules {
    size_t readSize;      // bytes asked for per read
    size_t unitSize;      // 1 for the byte readers, 2 for UTF-16
    bool cutAtAnyControl; // cut after any character from 1 to 31, not only after CR and LF
};

// The read step shared by the line readers: each call reads up to the read size, cuts the bytes after the
// last line end and keeps the rest for the next call, so only complete lines are handed out. A read
// without any line end reads on until it finds one, so a long line comes whole; at the end of the data the
// rest comes whole. An LF that follows a read ending in CR is dropped, so CR LF split between two reads
// gives no empty line.
class LineChunker {
public:
    LineChunker(std::unique_ptr<ByteSource> source, ChunkRules rules);

    // The bytes of the next read; empty at the end. Valid until the next call.
    std::string_view next();

    // Up to n bytes at the current position, without consuming them.
    std::string_view peek(size_t n);

    // Consumes n bytes that peek has shown.
    void skip(size_t n);

private:
    // Hands out [start, cut) and keeps the bytes after cut for the next read.
    std::string_view handOut(size_t start, size_t cut);
    // Moves the bytes not handed out yet to the front of the buffer.
    void compact();
    // Reads until the buffer holds `size` bytes or the data ends.
    void fillTo(size_t size);
    // The position after the last cut character in [from, m_end), or 0 when there is none.
    size_t lastCut(size_t from) const;
    bool isCutUnit(size_t at) const;
    bool isUnit(size_t at, char c) const;

    std::unique_ptr<ByteSource> m_source;
    ChunkRules m_rules;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_begin = 0; // bytes [m_begin, m_end) are read but not handed out yet
    size_t m_end = 0;
    bool m_afterCr = false;
};

} // namespace tessix

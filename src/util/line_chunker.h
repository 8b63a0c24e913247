#pragma once

#include "util/byte_source.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace tessix {

// How a line reader reads: bytes per read, bytes per character, and which characters may end a read.
struct ChunkRules {
    size_t readSize;              // bytes per read
    size_t unitSize;              // 1 for the byte readers, 2 for UTF-16
    bool cutAtAnyControl;         // cut after any character from 1 to 31, not only after CR and LF
    size_t pieceSize = 64 * 1024; // bytes taken from the file at a time; a multiple of unitSize
};

// The read step shared by the line readers. One read takes up to the read size from the current position,
// is cut after its last line end and leaves the rest for the next read, so only complete lines are handed
// out. A read without any line end reads on until it finds one, so a long line comes whole; at the end of
// the data the rest comes whole. An LF that follows a read ending in CR is dropped, so CR LF split between
// two reads gives no empty line.
//
// A read is taken from the file in pieces (64 KiB), and each piece's complete lines are handed on at once,
// while they are still in the cache; so the buffer holds a piece and the longest line, whatever the read
// size.
class LineChunker {
public:
    LineChunker(std::unique_ptr<ByteSource> source, ChunkRules rules);

    // Hands the text of the next read to takePiece in pieces; each piece ends after a CR or LF (never a CR
    // whose LF may follow), except the read's last piece. Returns false, handing nothing, at the end.
    bool next(const std::function<void(std::string_view)>& takePiece);

    // The bytes of one read.
    size_t readSize() const { return m_rules.readSize; }

    // Up to n bytes at the current position, without consuming them.
    std::string_view peek(size_t n);

    // Consumes n bytes that peek has shown.
    void skip(size_t n);

private:
    // Hands out the pending bytes up to `end` and keeps the rest.
    void handOut(size_t end, const std::function<void(std::string_view)>& takePiece);
    // Moves the pending bytes to the front of the buffer.
    void compact();
    // Reads up to n more bytes after the pending ones; returns how many came.
    size_t readMore(size_t n);
    // The position after the last unit in [from, to) that ends a read (cut) or a line, or 0 when none does.
    size_t lastMatch(size_t from, size_t to, bool cut) const;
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

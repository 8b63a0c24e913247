#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The first bytes of a compressed agent reply (a gzip header with no flags and no time stamp).
inline constexpr std::string_view kGzipMarker{"\x1F\x8B\x08\x00\x00\x00\x00\x00", 8};

// Replies never inflate beyond this; a larger one is refused rather than exhausting memory.
inline constexpr std::size_t kMaxInflatedReplySize = std::size_t(1) << 30;

// Which reading of a compressed reply is tried first (the transport's `unzipMethod`).
enum class UnzipMethod : char {
    Zlib = 'Z', // the marker followed by a zlib stream
    Gzip = 'G', // the whole body as one gzip member
};

// True when the body starts with kGzipMarker.
bool hasGzipMarker(std::string_view body);

// The body inflated when it starts with kGzipMarker (both readings tried, `first` before the other),
// otherwise the body unchanged. Throws Error when neither reading gives complete data or the data would
// exceed maxSize bytes.
std::string decompressReply(std::string_view body, UnzipMethod first = UnzipMethod::Zlib,
                            std::size_t maxSize = kMaxInflatedReplySize);

// The reply bytes as UTF-8: kept when Content-Type names "charset=utf-8" (invalid sequences become U+FFFD),
// read as UTF-16 LE when Content-Encoding names "charset=utf-16" (both without regard to case), else read
// in the ANSI code page.
std::string decodeReplyText(std::string_view bytes, std::string_view contentType,
                            std::string_view contentEncoding);

// The raw body turned into lines: decompressReply, decodeReplyText, then split at CR LF, LF or CR.
std::vector<std::string> readReplyLines(std::string_view body, std::string_view contentType,
                                        std::string_view contentEncoding,
                                        UnzipMethod first = UnzipMethod::Zlib,
                                        std::size_t maxSize = kMaxInflatedReplySize);

} // namespace tessix

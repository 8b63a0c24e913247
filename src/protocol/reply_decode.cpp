/*
 * Turns a raw agent reply body into UTF-8 lines. A body starting with kGzipMarker is inflated with
 * zlib under one of two readings: the marker followed by a zlib stream, or the whole body as a
 * gzip member. The caller's preferred reading is tried first. The text is then decoded by the
 * charset the headers name and split into lines, and inflation is capped by maxSize so an
 * oversized reply is refused.
 */
#include "protocol/reply_decode.h"

#include "util/error.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <algorithm>
#include <array>
#include <optional>
#include <zlib.h>

namespace tessix {

namespace {

constexpr int kZlibWindowBits = MAX_WBITS;
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

// Owns one z_stream, so inflateEnd runs on every exit from inflateAll, including the throws;
// copying is deleted so the stream is ended only once.
class InflateStream {
public:
    explicit InflateStream(int windowBits) {
        if (inflateInit2(&m_stream, windowBits) != Z_OK)
            throw Error("The compressed reply could not be read: out of memory");
    }
    ~InflateStream() { inflateEnd(&m_stream); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    z_stream* get() { return &m_stream; }

private:
    z_stream m_stream{};
};

// The inflated data, or nothing with `problem` set when the stream is corrupt or ends early. Throws Error
// when the data would exceed maxSize: that reading is right, and the other one cannot be.
std::optional<std::string> inflateAll(std::string_view input, int windowBits, std::size_t maxSize,
                                      std::string& problem) {
    // Larger inputs are fed piece by piece, each time zlib has consumed the last one.
    constexpr std::size_t kMaxFeed = std::size_t(1) << 30; // avail_in is 32 bits wide
    std::array<char, 65536> buffer;
    InflateStream inflater(windowBits);
    z_stream* stream = inflater.get();
    std::string output;
    std::size_t fed = 0;
    while (true) {
        if (stream->avail_in == 0 && fed < input.size()) {
            std::size_t piece = std::min(input.size() - fed, kMaxFeed);
            stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + fed));
            stream->avail_in = uInt(piece);
            fed += piece;
        }
        stream->next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream->avail_out = uInt(buffer.size());
        // Each pass gets a fresh 64 KiB output window, so a Z_BUF_ERROR can only mean zlib needs
        // more input.
        int status = inflate(stream, Z_NO_FLUSH);
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_STREAM_ERROR ||
            status == Z_MEM_ERROR) {
            problem = stream->msg ? stream->msg : "corrupt data";
            return std::nullopt;
        }
        std::size_t produced = buffer.size() - stream->avail_out;
        // Written as a subtraction so the comparison cannot overflow; output.size() never exceeds
        // maxSize.
        if (produced > maxSize - output.size())
            throw Error("The decompressed reply is larger than " + std::to_string(maxSize) + " bytes");
        output.append(buffer.data(), produced);
        if (status == Z_STREAM_END)
            return output;
        // When all input is consumed and no stream end has come, the data stops early.
        if (status == Z_BUF_ERROR && stream->avail_in == 0 && fed == input.size()) {
            problem = "unexpected end of data";
            return std::nullopt;
        }
    }
}

std::optional<std::string> inflateReading(std::string_view body, UnzipMethod method, std::size_t maxSize,
                                          std::string& problem) {
    if (method == UnzipMethod::Zlib)
        return inflateAll(body.substr(kGzipMarker.size()), kZlibWindowBits, maxSize, problem);
    return inflateAll(body, kGzipWindowBits, maxSize, problem);
}

} // namespace

bool hasGzipMarker(std::string_view body) {
    return startsWith(body, kGzipMarker);
}

std::string decompressReply(std::string_view body, UnzipMethod first, std::size_t maxSize) {
    if (!hasGzipMarker(body))
        return std::string(body);
    UnzipMethod second = first == UnzipMethod::Zlib ? UnzipMethod::Gzip : UnzipMethod::Zlib;
    std::string problem;
    for (UnzipMethod method : {first, second})
        if (auto inflated = inflateReading(body, method, maxSize, problem))
            return std::move(*inflated);
    throw Error("The compressed reply is corrupt or truncated (" + problem + ")");
}

std::string decodeReplyText(std::string_view bytes, std::string_view contentType,
                            std::string_view contentEncoding) {
    // UTF-8 is chosen when both headers match.
    if (containsIgnoreCase(contentType, "charset=utf-8"))
        return toValidUtf8(bytes);
    if (containsIgnoreCase(contentEncoding, "charset=utf-16"))
        return utf16leToUtf8(bytes);
    return ansiToUtf8(bytes);
}

std::vector<std::string> readReplyLines(std::string_view body, std::string_view contentType,
                                        std::string_view contentEncoding, UnzipMethod first,
                                        std::size_t maxSize) {
    return splitLines(decodeReplyText(decompressReply(body, first, maxSize), contentType, contentEncoding));
}

} // namespace tessix

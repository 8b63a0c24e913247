/*
 * Builds the pieces of agent replies: the version and standard header sections, error texts and
 * section headers, all with CR LF line ends, plus a gzip member of a reply body.
 * textAfterStandardHeader reads back what standardHeaderRest ends with, so the "<br>" line marks
 * where the reply's own content begins.
 */
#include "protocol/reply_framing.h"

#include "util/error.h"

#include <cstdint>
#include <zlib.h>

namespace tessix {

std::string versionSection(std::string_view agentVersion) {
    return "[tessix version]\r\n" + std::string(agentVersion) + "\r\n";
}

std::string standardHeaderRest(std::string_view serverVersion, std::string_view timestamp,
                               std::string_view database) {
    std::string out;
    // Each section is its bracketed name line followed by its value line.
    out += "[sql server version]\r\n" + std::string(serverVersion) + "\r\n";
    out += "[timestamp]\r\n" + std::string(timestamp) + "\r\n";
    out += "[database]\r\n" + std::string(database) + "\r\n";
    out += "<br>\r\n";
    return out;
}

std::string errorReply(std::string_view message) {
    return "error: " + std::string(message);
}

std::string_view textAfterStandardHeader(std::string_view reply) {
    constexpr std::string_view end = "<br>";
    const std::size_t at = reply.find(end);
    if (at == std::string_view::npos)
        return reply;
    // Every CR and LF after "<br>" is skipped, so "…\r\n<br>\r\nrows" gives "rows"; a reply that
    // ends there gives an empty view.
    const std::size_t text = reply.find_first_not_of("\r\n", at + end.size());
    return text == std::string_view::npos ? std::string_view() : reply.substr(text);
}

std::string statementErrorReply(std::string_view serverMessage, std::string_view statement) {
    return errorReply(serverMessage) + "\r\n\r\nsql=" + std::string(statement);
}

std::string sectionAfterBlankLine(std::string_view name) {
    return "\r\n[" + std::string(name) + "]\r\n";
}

std::string gzipMember(std::string_view bytes) {
    // Fixed header: no name, no time stamp, extra flags 0, operating system 0.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x00", 10);

    z_stream stream{};
    // Negative window bits make raw deflate output with no zlib header or trailer, since the gzip
    // header and trailer are added here.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error("Could not start the compression of the reply");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    // deflateBound sizes the buffer for the whole output, so a single Z_FINISH call is expected to
    // end the stream.
    std::string deflated(deflateBound(&stream, stream.avail_in), '\0');
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    int result = deflate(&stream, Z_FINISH);
    deflated.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw Error("Could not compress the reply");
    out += deflated;

    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    auto appendLittleEndian32 = [&out](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    appendLittleEndian32(static_cast<std::uint32_t>(crc));
    // The trailer is the CRC-32 followed by the input length modulo 2^32, both little-endian, as
    // gzip requires.
    appendLittleEndian32(static_cast<std::uint32_t>(bytes.size()));
    return out;
}

} // namespace tessix

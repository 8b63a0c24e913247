/*
 * Checks how compressed agent replies are unpacked and turned into text lines. The helpers build
 * the two accepted compressed forms with zlib: a bare gzip member, and the gzip marker followed by
 * a zlib stream. decompressReply takes a body, a first method to try and a size limit. It must
 * read either form whichever method is tried first, return bodies without the marker unchanged,
 * and report damaged or oversized data with fixed message prefixes. decodeReplyText picks the text
 * encoding from the headers, and readReplyLines chains decompression, decoding and line splitting.
 */
#include "protocol/reply_decode.h"
#include "util/error.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace tessix {
namespace {

const std::string kReplyText =
    "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n[table1]\r\n" + std::string(5000, 'x');

// Compresses text in one call; a windowBits of 16 + MAX_WBITS makes zlib write a gzip wrapper,
// while plain MAX_WBITS writes a zlib wrapper.
std::string deflateWith(const std::string& text, int windowBits) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound plus a little slack is enough room for the whole output, so the single Z_FINISH
    // call below can end the stream.
    std::string out(deflateBound(&stream, uLong(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// What the agent sends: one gzip member whose header has no flags and no time stamp.
std::string gzipMember(const std::string& text) {
    return deflateWith(text, 16 + MAX_WBITS);
}

// The other reading the client accepts: the marker followed by a zlib stream.
std::string markerAndZlib(const std::string& text) {
    return std::string(kGzipMarker) + deflateWith(text, MAX_WBITS);
}

// Passes only if the action throws Error and the message starts with messageStart; if nothing is
// thrown, the test fails with "no error".
void expectError(const std::function<void()>& action, const std::string& messageStart) {
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, messageStart.size()), messageStart) << e.what();
    }
}

TEST(DecompressReply, ReadsBothFormsWhicheverIsTriedFirst) {
    // Both forms rely on this: a gzip member with zero flags and no time stamp begins with exactly
    // the eight marker bytes.
    ASSERT_EQ(gzipMember(kReplyText).substr(0, 8), kGzipMarker);
    // Four runs in all: two body forms, each tried with zlib first and with gzip first, and every
    // run must give back the original text.
    for (const std::string& body : {gzipMember(kReplyText), markerAndZlib(kReplyText)})
        for (UnzipMethod first : {UnzipMethod::Zlib, UnzipMethod::Gzip})
            EXPECT_EQ(decompressReply(body, first), kReplyText) << char(first);
}

TEST(DecompressReply, LeavesOtherBodiesAlone) {
    // Plain text and the empty body have no marker, so they come back unchanged rather than
    // raising an error.
    EXPECT_EQ(decompressReply(kReplyText), kReplyText);
    EXPECT_EQ(decompressReply(""), "");
    // A gzip member with a time stamp lacks the marker, so it is taken as it stands.
    std::string stamped = gzipMember("abc");
    // In the gzip header, bytes 4 to 7 hold the time stamp; a nonzero byte there breaks the match
    // with the marker.
    stamped[4] = '\x01';
    EXPECT_EQ(decompressReply(stamped), stamped);
}

TEST(DecompressReply, RefusesTruncatedOrCorruptData) {
    std::string gzip = gzipMember(kReplyText);
    std::string zlib = markerAndZlib(kReplyText);
    std::string corrupt = gzip;
    // Flipping every third byte from offset 12 onward leaves the ten-byte gzip header intact but
    // damages the deflate data and the trailer.
    for (size_t i = 12; i < corrupt.size(); i += 3)
        corrupt[i] = char(~corrupt[i]);
    // Each body must raise the corrupt-or-truncated error: the marker alone, cuts into the data or
    // into the trailer checksum, flipped bytes, and the marker followed by junk.
    const std::vector<std::string> bodies = {std::string(kGzipMarker),
                                             gzip.substr(0, gzip.size() / 2),
                                             gzip.substr(0, gzip.size() - 3),
                                             zlib.substr(0, zlib.size() - 2),
                                             corrupt,
                                             std::string(kGzipMarker) + std::string(100, '\xFF')};
    for (const std::string& body : bodies)
        for (UnzipMethod first : {UnzipMethod::Zlib, UnzipMethod::Gzip})
            expectError([&] { decompressReply(body, first); },
                        "The compressed reply is corrupt or truncated (");
}

TEST(DecompressReply, RefusesDataBeyondTheSizeLimit) {
    std::string zeros(100000, '\0');
    // The limit is inclusive: 100000 zero bytes pass with a limit of 100000, fail with 99999, and
    // the message names the limit.
    EXPECT_EQ(decompressReply(gzipMember(zeros), UnzipMethod::Gzip, zeros.size()), zeros);
    expectError([&] { decompressReply(gzipMember(zeros), UnzipMethod::Gzip, zeros.size() - 1); },
                "The decompressed reply is larger than 99999 bytes");
    expectError([&] { decompressReply(markerAndZlib(zeros), UnzipMethod::Zlib, 1000); },
                "The decompressed reply is larger than 1000 bytes");
}

TEST(DecodeReplyText, ChoosesTheEncodingByTheHeaders) {
    struct Case {
        std::string bytes;
        std::string contentType;
        std::string contentEncoding;
        std::string text;
    };
    // The charset is matched without regard to case, and bytes that are not valid UTF-8 become
    // U+FFFD. A utf-16 charset passed in the encoding argument is read little-endian. Without a
    // charset, each byte counts as one character, so E9 becomes C3 A9.
    const std::vector<Case> cases = {
        {"caf\xC3\xA9", "text/plain; charset=utf-8", "", "caf\xC3\xA9"},
        {"caf\xC3\xA9", "text/plain; Charset=UTF-8", "", "caf\xC3\xA9"},
        {"caf\xE9", "text/plain; charset=utf-8", "", "caf\xEF\xBF\xBD"}, // not UTF-8 after all
        {std::string("c\0a\0f\0\xE9\0", 8), "text/plain", "charset=utf-16", "caf\xC3\xA9"},
        {"caf\xE9", "gzip", "", "caf\xC3\xA9"},
        {"caf\xE9", "", "", "caf\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeReplyText(c.bytes, c.contentType, c.contentEncoding), c.text)
            << c.contentType << " / " << c.contentEncoding;
}

TEST(ReadReplyLines, DecompressesDecodesAndSplitsAtEveryLineEnd) {
    std::string text = "[tessix version]\r\ntessix_ASPX_1.0.0.64\n\xE9t\xE9\r[x]\r\n";
    // CRLF, a lone LF and a lone CR each end a line, the trailing CRLF leaves no empty last line,
    // and the E9 bytes are decoded after inflation.
    EXPECT_EQ(
        readReplyLines(gzipMember(text), "gzip", ""),
        (std::vector<std::string>{"[tessix version]", "tessix_ASPX_1.0.0.64", "\xC3\xA9t\xC3\xA9", "[x]"}));
}

} // namespace
} // namespace tessix

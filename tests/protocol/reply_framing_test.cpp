/*
 * Checks the text framing of agent replies. A standard header is built from the version section
 * and the server, timestamp and database sections, and it ends with a "<br>" line.
 * textAfterStandardHeader must return only what follows that line. Error replies have a fixed
 * form. gzipMember must give a member with a fixed eight-byte prefix that zlib inflates back to
 * the input.
 */
#include "protocol/reply_framing.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace tessix {
namespace {

TEST(ReplyFraming, StandardHeaderLinesEndWithCrLf) {
    // Every section name and every value is followed by CRLF, and the header closes with
    // "<br>\r\n".
    EXPECT_EQ(versionSection(kAgentVersionMain) +
                  standardHeaderRest("SQLite 3.40.1", "2024-01-02 03:04:05.006", "demo"),
              "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n[sql server version]\r\nSQLite 3.40.1\r\n"
              "[timestamp]\r\n2024-01-02 03:04:05.006\r\n[database]\r\ndemo\r\n<br>\r\n");
}

TEST(ReplyFraming, TheTextAfterTheHeaderIsWhatTheReplySays) {
    const std::string header = versionSection(kAgentVersionMain) + standardHeaderRest("SQLite", "t", "demo");
    EXPECT_EQ(textAfterStandardHeader(header), "");
    EXPECT_EQ(textAfterStandardHeader(header + "executing line 1\r\n"), "executing line 1\r\n");
    // A "<br>" line ended by a bare LF still counts as the end of the header, and a reply with no
    // header comes back whole.
    EXPECT_EQ(textAfterStandardHeader("[database]\r\ndemo\r\n<br>\nnotice"), "notice");
    EXPECT_EQ(textAfterStandardHeader("error: no such table: t"), "error: no such table: t");
}

TEST(ReplyFraming, StatementErrorNamesTheStatementAfterAnEmptyLine) {
    // The SQL text follows one blank line after the message, with the prefix "sql=" and no line
    // end after it.
    EXPECT_EQ(statementErrorReply("no such table: t", "select * from t"),
              "error: no such table: t\r\n\r\nsql=select * from t");
    EXPECT_EQ(errorReply("unknown connection method"), "error: unknown connection method");
}

std::string gunzip(const std::string& member) {
    z_stream stream{};
    // A windowBits of 16 + MAX_WBITS makes inflate accept only a gzip wrapper, so the helper fails
    // on any other framing.
    EXPECT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    stream.avail_in = static_cast<uInt>(member.size());
    // A 1 MiB output buffer holds every text in these tests, so one inflate with Z_FINISH must
    // report Z_STREAM_END.
    std::string out(1 << 20, '\0');
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(result, Z_STREAM_END);
    return out;
}

TEST(ReplyFraming, GzipMemberHasTheFixedPrefixAndInflatesBack) {
    std::string text = "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n" + std::string(5000, 'x') + "\xE9";
    std::string member = gzipMember(text);
    EXPECT_EQ(member.substr(0, 8), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(gunzip(member), text);
    // Even empty text gives a complete member that inflates to the empty string.
    EXPECT_EQ(gunzip(gzipMember("")), "");
}

} // namespace
} // namespace tessix

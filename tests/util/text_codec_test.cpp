/*
 * Checks conversions between the ANSI code page, UTF-8 and UTF-16 LE, and the helpers that
 * validate, repair and lower UTF-8. The ANSI code page is process-wide state, and tests that
 * change it hold a CodePageGuard. That puts back WINDOWS-1252, the page every other test expects,
 * when they end. Round trips are checked over all 256 byte values, and one test converts on four
 * threads at once.
 */
#include "util/error.h"
#include "util/text_codec.h"
#include "util/utf8.h"

#include <gtest/gtest.h>
#include <thread>

namespace tessix {
namespace {

// Restores the default code page after a test that changes it.
class CodePageGuard {
public:
    // Runs on every exit from the test's scope, an exception included, so later tests see
    // WINDOWS-1252 again.
    ~CodePageGuard() { setAnsiCodePage("WINDOWS-1252"); }
};

TEST(TextCodec, AnsiToUtf8UsesWindows1252ByDefault) {
    EXPECT_EQ(ansiCodePage(), "WINDOWS-1252");
    // Bytes above 0x7F become their multi-byte UTF-8 forms, while ASCII, CR and LF pass through
    // unchanged.
    EXPECT_EQ(ansiToUtf8("caf\xE9 \x80 \x9F"), "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8");
    EXPECT_EQ(ansiToUtf8("plain ascii\r\n"), "plain ascii\r\n");
}

TEST(TextCodec, UndefinedAnsiBytesKeepTheirCodeBothWays) {
    const std::string gaps = "\x81\x8D\x8F\x90\x9D";
    // Bytes the page leaves undefined map to the code point of the same number, written as C2
    // followed by the byte, and map back to themselves.
    EXPECT_EQ(ansiToUtf8(gaps), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(utf8ToAnsi(ansiToUtf8(gaps)), gaps);
}

TEST(TextCodec, EveryAnsiByteRoundTrips) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(char(byte));
    // Every byte value converts to valid UTF-8 and back to itself, so ANSI decoding loses nothing.
    EXPECT_TRUE(isValidUtf8(ansiToUtf8(all)));
    EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
}

TEST(TextCodec, Utf8ToAnsiReplacesWhatTheCodePageCannotHold) {
    // Each character the page cannot hold, and the invalid byte 0xFF, becomes one "?".
    EXPECT_EQ(utf8ToAnsi("\xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80 \xFF"), "\x80 ? ? ?");
}

TEST(TextCodec, OtherCodePagesAreSelectedByIconvName) {
    CodePageGuard guard;
    setAnsiCodePage("CP1251");
    EXPECT_EQ(ansiToUtf8("\xC4\xE0"), "\xD0\x94\xD0\xB0"); // "Да"
    EXPECT_EQ(utf8ToAnsi("\xD0\x94\xD0\xB0"), "\xC4\xE0");
    // The multi-byte page takes the same calls as the single-byte ones, and characters it cannot
    // hold again become "?".
    setAnsiCodePage("CP932"); // multi-byte: converted by iconv per call
    EXPECT_EQ(ansiToUtf8("\x93\xFA\x96\x7B a"), "\xE6\x97\xA5\xE6\x9C\xAC a"); // "日本 a"
    EXPECT_EQ(utf8ToAnsi("\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9"), "\x93\xFA\x96\x7B ?");
}

TEST(TextCodec, UnknownOrNonAsciiCodePageIsRefused) {
    CodePageGuard guard;
    EXPECT_THROW(setAnsiCodePage("NO-SUCH-PAGE"), Error);
    EXPECT_THROW(setAnsiCodePage("EBCDIC-US"), Error);
    // Both a name iconv does not know and a page that is not ASCII-compatible throw Error and
    // leave the current page unchanged.
    EXPECT_EQ(ansiCodePage(), "WINDOWS-1252") << "a refused page leaves the old one in place";
}

TEST(TextCodec, Utf16LeConversions) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::string utf16 = utf8ToUtf16le(text);
    // The four-byte character becomes a surrogate pair of two 16-bit units.
    EXPECT_EQ(utf16, std::string("a\x00\xE9\x00\xAC\x20\x3D\xD8\x00\xDE", 10));
    EXPECT_EQ(utf16leToUtf8(utf16), text);
    EXPECT_EQ(utf16leToUtf8(utf16 + "x"), text) << "odd trailing byte ignored";
    // A high surrogate not followed by a low one, and a low one alone, each become one replacement
    // character.
    EXPECT_EQ(utf16leToUtf8(std::string("\x3D\xD8"
                                        "a\x00\x00\xDE",
                                        6)),
              "\xEF\xBF\xBD"
              "a\xEF\xBF\xBD")
        << "unpaired surrogates";
}

struct Utf8Case {
    const char* bytes;
    bool valid;
    const char* repaired;
};

TEST(TextCodec, Utf8ValidationAndRepair) {
    // Malformed multi-byte forms get one replacement per byte, while a sequence cut short gets a
    // single one, whether text or the end follows.
    const std::vector<Utf8Case> cases = {
        {"plain", true, "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         false,
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                                 // overlong "/"
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                 // encoded surrogate
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
        {"\xE2\x82"
         "x",
         false,
         "\xEF\xBF\xBD"
         "x"}, // truncated: one replacement
        {"\xE2\x82", false, "\xEF\xBF\xBD"},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(toValidUtf8(c.bytes), c.repaired);
    }
}

TEST(TextCodec, ConversionsRunOnSeveralThreads) {
    std::vector<std::thread> threads;
    // Counts wrong results across threads; each thread does 2000 rounds of both conversions under
    // the default page.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                if (ansiToUtf8("\xE9t\xE9") != "\xC3\xA9t\xC3\xA9" || utf8ToAnsi("\xC3\xA9") != "\xE9")
                    ++wrong;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST(Utf8, LowerCaseBeyondAscii) {
    // Non-ASCII capitals are lowered as well as ASCII ones.
    EXPECT_EQ(toLowerUtf8("ABC \xC3\x89T\xC3\x89 \xD0\x94"), "abc \xC3\xA9t\xC3\xA9 \xD0\xB4");
    // An invalid byte passes through unchanged rather than being replaced.
    EXPECT_EQ(toLowerUtf8("A\xFF"), "a\xFF") << "invalid bytes kept";
}

} // namespace
} // namespace tessix

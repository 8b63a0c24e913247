// Reading a file piecewise must give the lines of the whole file, whatever the buffer size: a table of
// file kinds read at many buffer sizes, each compared with splitLines of the whole decoded file.
#include "line_reader_oracle.h"
#include "temp_folder.h"
#include "util/stream_lines.h"
#include "util/utf8.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace tessix {
namespace {

using Lines = std::vector<std::string>;

// Makes random test text from one seeded Mersenne Twister, so the same seed always gives the same
// text; every helper draws from the one shared generator, so the order of calls changes what each
// returns.
class TextMaker {
public:
    explicit TextMaker(unsigned seed) : m_random(seed) {}

    // Uniform draw from 0 to n - 1 inclusive; n must be at least 1, since for 0 the upper bound
    // wraps to the largest size_t.
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

    std::string lineEnd() {
        static const char* const ends[] = {"\r\n", "\n", "\r"};
        // CR LF, LF and CR with equal chance, so one file mixes every kind of line end.
        return ends[below(3)];
    }

    // Lines of `pick()` characters joined by random line ends, some empty, the last one sometimes open.
    std::string lines(size_t count, size_t maxLength, const std::function<std::string()>& pick) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            // One line in five is empty; the rest get 0 to maxLength pieces, so a maxLength of 0
            // gives only empty lines.
            const size_t length = below(5) == 0 ? 0 : below(maxLength + 1);
            for (size_t j = 0; j < length; ++j)
                text += pick();
            text += lineEnd();
        }
        // Half the time the text ends with a line that has no line end, which the reader must
        // still return.
        if (below(2) == 0)
            text += "open end";
        return text;
    }

    std::string ansiChar() {
        // Letters, digits, space, TAB and semicolon plus bytes above 0x7F, so decoding of high
        // bytes through the code page is exercised; no CR, LF or zero byte is in it, so line ends
        // come only from lineEnd.
        static const std::string alphabet = "abcdefXYZ 012\t;\xE9\xFC\x80\x81\xA0\xFF";
        return std::string(1, alphabet[below(alphabet.size())]);
    }

    std::string unicodeChar() {
        // Code points whose UTF-8 forms take one to four bytes; 0x1F600 lies outside the basic
        // plane and becomes a surrogate pair in UTF-16.
        static const char32_t codePoints[] = {'a', 'b', ' ', 0xE9, 0x3A9, 0x20AC, 0x4E2D, 0x1F600, 0xFEFF};
        std::string utf8;
        appendUtf8(utf8, codePoints[below(std::size(codePoints))]);
        return utf8;
    }

    // Any byte value, zero and control characters included.
    std::string anyByte() { return std::string(1, char(below(256))); }

private:
    std::mt19937 m_random;
};

// One file to read: its bytes, the type detectFileType must report for them, the reader to use and
// the decoded text its lines are checked against.
struct ReaderCase {
    std::string name;
    std::string bytes;
    int fileType;
    // All lines of the file read by the reader under test with the buffer size.
    std::function<Lines(const std::string& file, size_t bufferSize)> read;
    // Decoded text of the whole file; splitLines of it is what a single read of the whole file
    // must give.
    std::string wholeText;
    bool binary = false;
};

// The second constructor argument allows binary files, so the binary case gives lines instead of
// being refused.
Lines readWithFrontClass(const std::string& file, size_t bufferSize) {
    LineReader reader(file, true, bufferSize);
    return test::readAllLines([&] { return reader.getStreamLines(); });
}

// The expected text comes from test::wholeTextOfType for the same bytes and type; the binary flag
// follows the type.
ReaderCase frontClassCase(std::string name, std::string bytes, int fileType) {
    std::string whole = test::wholeTextOfType(bytes, fileType);
    return {std::move(name),    std::move(bytes), fileType,
            readWithFrontClass, std::move(whole), fileType == kFileTypeBinary};
}

std::vector<ReaderCase> readerCases() {
    // A fixed seed builds the same files on every run, so a failing case can be repeated.
    TextMaker make(20240607);
    const auto ansi = [&] { return make.ansiChar(); };
    const auto unicode = [&] { return make.unicodeChar(); };
    std::vector<ReaderCase> cases;
    cases.push_back(frontClassCase("ANSI, mixed line ends", make.lines(400, 40, ansi), kFileTypeAnsi));
    cases.push_back(frontClassCase("line ends only", make.lines(600, 0, ansi), kFileTypeAnsi));
    cases.push_back(frontClassCase("long lines", make.lines(12, 3000, ansi), kFileTypeAnsi));
    // 3000 lines averaging about 80 characters make roughly 240,000 bytes, several 64 KiB pieces
    // of one large read.
    cases.push_back(
        frontClassCase("larger than a piece of a read", make.lines(3000, 200, ansi), kFileTypeAnsi));
    cases.push_back(
        frontClassCase("UTF-8 with mark", "\xEF\xBB\xBF" + make.lines(300, 30, unicode), kFileTypeUtf8Bom));
    cases.push_back(frontClassCase("UTF-16 LE", "\xFF\xFE" + utf8ToUtf16le(make.lines(300, 30, unicode)),
                                   kFileTypeUtf16Le));
    // The MZ start makes detectFileType report binary whatever random bytes follow.
    std::string binary = "MZ";
    for (int i = 0; i < 6000; ++i)
        binary += make.anyByte();
    cases.push_back(frontClassCase("binary", binary, kFileTypeBinary));

    // UTF-8 without a mark is detected as ANSI, so it is read through the ANSI reader's UTF-8 path
    // and compared with toValidUtf8 of the bytes.
    const std::string utf8 = make.lines(300, 30, unicode);
    cases.push_back({"UTF-8 without mark, ANSI reader as UTF-8", utf8, kFileTypeAnsi,
                     [](const std::string& file, size_t bufferSize) {
                         AnsiLineReader reader(file, bufferSize);
                         return test::readAllLines([&] { return reader.getStreamLinesUtf8(); });
                     },
                     toValidUtf8(utf8)});
    // The same binary bytes read raw: the expected text keeps every byte except zero, which shows
    // as a dot.
    cases.push_back({"binary as bytes", binary, kFileTypeBinary,
                     [](const std::string& file, size_t bufferSize) {
                         BinaryLineReader reader(file, bufferSize);
                         return test::readAllLines([&] { return reader.getStreamLinesAnsi(); });
                     },
                     replaceAll(binary, std::string(1, '\0'), "."), true});
    return cases;
}

TEST(StreamLinesProperty, EveryBufferSizeGivesTheLinesOfTheWholeFile) {
    test::TempFolder folder;
    for (const ReaderCase& c : readerCases()) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.write("case", c.bytes);
        // Stops this case if the file is not detected as intended, since its reader and expected
        // text assume that type.
        ASSERT_EQ(detectFileType(file), c.fileType);
        // Small sizes put boundaries inside CR LF pairs and characters; 65536 and 65537 sit at the
        // 64 KiB piece size; the largest exceeds every file here.
        for (size_t bufferSize :
             {2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 31, 64, 100, 257, 1000, 4096, 65536, 65537, 100001, 1 << 20}) {
            SCOPED_TRACE("buffer size " + std::to_string(bufferSize));
            const Lines lines = c.read(file, bufferSize);
            EXPECT_TRUE(test::readerLinesAgree(lines, c.wholeText, c.binary));
            // Only when one read surely holds the whole file, with more than two bytes to spare,
            // must the lines equal splitLines exactly; other sizes need only agree.
            if (bufferSize > c.bytes.size() + 2) {
                EXPECT_EQ(lines, splitLines(c.wholeText)) << "one read holds the whole file";
            }
        }
    }
}

} // namespace
} // namespace tessix

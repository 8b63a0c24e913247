/*
 * Pins down how the line readers cut a file into reads. Each call of a reader returns a list of
 * whole lines, and an empty list marks the end. Files are written to a TempFolder and read in one
 * of two ways. One is the front class LineReader, which detects the type and refuses binary unless
 * allowed. The others are the ANSI, UTF-8, wide and binary readers, given a file or an opened
 * stream. Small buffer sizes put read boundaries inside CR LF pairs and multi-byte characters; the
 * expected reads show such boundaries never add, split or drop a line. detectFileType is also
 * checked on its own against file heads.
 */
#include "line_reader_oracle.h"
#include "temp_folder.h"
#include "util/error.h"
#include "util/stream_lines.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tessix {
namespace {

using Lines = std::vector<std::string>;

// Every read until the empty list, one entry per read.
template <class Read> std::vector<Lines> readsOf(Read&& read) {
    // Keeps each call's list as one entry, so the expected value shows where reads were cut; a
    // call that returns no lines ends the collection.
    std::vector<Lines> reads;
    for (Lines lines = read(); !lines.empty(); lines = read())
        reads.push_back(lines);
    return reads;
}

// Puts the UTF-16 LE byte-order mark in front of the converted text.
std::string utf16le(std::string_view utf8) {
    return "\xFF\xFE" + utf8ToUtf16le(utf8);
}

TEST(StreamLines, CrLfSplitByAReadBoundaryGivesNoEmptyLine) {
    test::TempFolder folder;
    // A buffer of 8 reads 7 bytes: the first read ends with the CR, the next starts with its LF.
    const std::string file = folder.write("crlf.txt", "abcdef\r\ngh\r\n");
    AnsiLineReader reader(file, 8);
    // The LF that opens the second read must be taken as the rest of the CR LF that ended the
    // first read, not as an empty line.
    EXPECT_EQ(readsOf([&] { return reader.getStreamLinesWide(); }), (std::vector<Lines>{{"abcdef"}, {"gh"}}));
}

TEST(StreamLines, WideCrLfSplitByAReadBoundaryGivesNoEmptyLine) {
    test::TempFolder folder;
    // A buffer of 10 reads 8 bytes, four characters: "abc" and the CR.
    const std::string file = folder.write("crlf16.txt", utf16le("abc\r\nde\r\n"));
    WideLineReader reader(file, 10);
    // Two reads of one line each and no empty line between them, as in the byte case.
    EXPECT_EQ(readsOf([&] { return reader.getStreamLines(); }), (std::vector<Lines>{{"abc"}, {"de"}}));
}

TEST(StreamLines, CrLfSplitByAPieceOfALargeReadGivesNoEmptyLine) {
    // A large read is taken from the file in pieces of 64 KiB; here the first piece ends with the CR.
    test::TempFolder folder;
    // 65535 bytes put the CR at the last byte of the first 64 KiB piece; the 131,077-byte file
    // fits one 1 MiB read, so one list holds all four lines.
    const std::string first(65535, 'a');
    const std::string file = folder.write("piece.txt", first + "\r\nb\r\n" + first + "\rc");
    AnsiLineReader reader(file, 1 << 20);
    EXPECT_EQ(readsOf([&] { return reader.getStreamLinesWide(); }),
              (std::vector<Lines>{{first, "b", first, "c"}}));
}

TEST(StreamLines, LargeReadsKeepTheirLines) {
    // Lines of 99 bytes, reads of 100000 bytes: a read holds the 1010 lines that end within it.
    test::TempFolder folder;
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += std::string(97, char('a' + i % 26)) + "\r\n";
    AnsiLineReader reader(folder.write("large.txt", text), 100001);
    std::vector<size_t> counts;
    for (const Lines& lines : readsOf([&] { return reader.getStreamLinesWide(); }))
        counts.push_back(lines.size());
    // 100000 / 99 leaves 1010 whole lines (99990 bytes) in a read; the next read starts right
    // after them, so two reads take 2020 lines and 3000 - 2020 = 980 remain for the third.
    EXPECT_EQ(counts, (std::vector<size_t>{1010, 1010, 980}));
}

TEST(StreamLines, ReadIsCutAfterItsLastLineEnd) {
    test::TempFolder folder;
    const std::string file = folder.write("cut.txt", "ab\ncd\nefgh\nij");
    AnsiLineReader reader(file, 9); // reads 8 bytes: "ab\ncd\nef" -> cut after the second LF
    // The cut leaves "ef" for the next read, which holds "efgh\nij" up to the end of the file,
    // where "ij" ends without a line end.
    EXPECT_EQ(readsOf([&] { return reader.getStreamLinesWide(); }),
              (std::vector<Lines>{{"ab", "cd"}, {"efgh", "ij"}}));
}

TEST(StreamLines, LineLongerThanTheBufferComesWhole) {
    test::TempFolder folder;
    const std::string longLine(10000, 'x');
    const std::string file = folder.write("long.txt", "short\n" + longLine + "\r\nnext\r\nlast");
    // Default buffer size; the expectations need only that "short" fills the first read and the
    // long line opens the second in one piece.
    LineReader reader(file, false);
    const std::vector<Lines> reads = readsOf([&] { return reader.getStreamLines(); });
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[0], Lines{"short"});
    EXPECT_EQ(reads[1].front(), longLine);
}

TEST(StreamLines, LastLineWithoutLineEndComesInTheFirstReadThenTheEnd) {
    test::TempFolder folder;
    LineReader reader(folder.write("one.txt", "only line"), false);
    EXPECT_EQ(reader.getStreamLines(), Lines{"only line"});
    // Calls after the end keep returning an empty list.
    EXPECT_TRUE(reader.getStreamLines().empty());
    EXPECT_TRUE(reader.getStreamLines().empty());
}

TEST(StreamLines, EmptyFileIsAnsiWithNoLines) {
    test::TempFolder folder;
    LineReader reader(folder.write("empty.txt", ""), false);
    // A file of no bytes has no mark and no binary signs, so it counts as ANSI and is not refused.
    EXPECT_EQ(reader.fileType(), kFileTypeAnsi);
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_TRUE(reader.getStreamLines().empty());
}

TEST(StreamLines, Utf8CharacterIsNeverSplitByACut) {
    test::TempFolder folder;
    // A buffer of 5 reads 4 bytes; the first read ends inside the first "é" (C3 A9), later ones in others.
    const std::string file = folder.write("utf8.txt", "a\n\xC3\xA9\xC3\xA9\xC3\xA9\nz\xC3\xA9\n");
    AnsiLineReader reader(file, 5);
    // The six-byte middle line is longer than a 4-byte read, yet it comes whole and with no
    // replacement character, so no cut split a character.
    EXPECT_EQ(readsOf([&] { return reader.getStreamLinesUtf8(); }),
              (std::vector<Lines>{{"a"}, {"\xC3\xA9\xC3\xA9\xC3\xA9"}, {"z\xC3\xA9"}}));
}

TEST(StreamLines, Utf16FileWithCharactersOutsideTheBasicPlane) {
    test::TempFolder folder;
    const std::string text = "h\xC3\xA9llo\r\n\xF0\x9F\x98\x80 smile\nw\xC3\xB6rld";
    const std::string file = folder.write("utf16.txt", utf16le(text));
    EXPECT_EQ(detectFileType(file), kFileTypeUtf16Le);
    // Three small sizes and one that holds the whole file; each must give splitLines of the UTF-8
    // text, whatever falls at a read boundary.
    for (size_t bufferSize : {4u, 6u, 7u, 4096u}) {
        SCOPED_TRACE(bufferSize);
        LineReader reader(file, false, bufferSize);
        EXPECT_EQ(test::readAllLines([&] { return reader.getStreamLines(); }), splitLines(text));
    }
}

TEST(StreamLines, WideReaderGivesNoLinesForBigEndianText) {
    test::TempFolder folder;
    WideLineReader reader(folder.write("be.txt", std::string("\xFE\xFF\x00"
                                                             "a\x00\n",
                                                             6)));
    // A big-endian mark is not read as UTF-16 LE; the reader returns no lines at all.
    EXPECT_TRUE(reader.getStreamLines().empty());
}

TEST(StreamLines, Utf8FileWithoutByteOrderMarkIsAnsiForTheFrontClass) {
    test::TempFolder folder;
    const std::string file = folder.write("nobom.txt", "caf\xC3\xA9\nplain\n");
    LineReader front(file, false);
    EXPECT_EQ(front.fileType(), kFileTypeAnsi);
    // The front class decodes byte by byte, so each byte of a two-byte UTF-8 character becomes a
    // character of its own; the ANSI reader's UTF-8 path keeps the bytes.
    EXPECT_EQ(front.getStreamLines(), (Lines{"caf\xC3\x83\xC2\xA9", "plain"})) << "decoded as Windows-1252";
    AnsiLineReader ansi(file);
    EXPECT_EQ(ansi.getStreamLinesUtf8(), (Lines{"caf\xC3\xA9", "plain"}));
}

TEST(StreamLines, Utf8ByteOrderMarkIsSkipped) {
    test::TempFolder folder;
    const std::string file = folder.write("bom.txt", "\xEF\xBB\xBFna\xC3\xAFve\r\n\r\nend");
    LineReader front(file, false, 3);
    EXPECT_EQ(front.fileType(), kFileTypeUtf8Bom);
    // Even with a buffer of 3 the mark never reaches the first line, and CR LF CR LF gives exactly
    // one empty line between.
    EXPECT_EQ(test::readAllLines([&] { return front.getStreamLines(); }), (Lines{"na\xC3\xAFve", "", "end"}));
}

TEST(StreamLines, InvalidUtf8BecomesReplacementCharacters) {
    test::TempFolder folder;
    Utf8LineReader reader(folder.write("bad.txt", "\xEF\xBB\xBF"
                                                  "a\xFF"
                                                  "b\n\xC3"));
    // The invalid byte inside the first line and the unfinished lead byte at the end each become
    // one replacement character, the latter as a line of its own.
    EXPECT_EQ(reader.getStreamLinesUtf8(), (Lines{"a\xEF\xBF\xBD"
                                                  "b",
                                                  "\xEF\xBF\xBD"}));
}

TEST(StreamLines, BinaryFileIsRefusedUnlessAllowed) {
    test::TempFolder folder;
    const std::string file = folder.write("prog.exe", std::string("MZ\x90\x00\x03\x00\r\ntext", 12));
    LineReader refused(file, false);
    EXPECT_EQ(refused.fileType(), kFileTypeBinary);
    // A refused binary file gives exit code 101 and no lines, without an exception.
    EXPECT_EQ(refused.exitCode(), 101);
    EXPECT_TRUE(refused.getStreamLines().empty());

    LineReader allowed(file, true);
    EXPECT_EQ(allowed.exitCode(), 0);
    // Here only CR LF splits: the control byte 3 stays inside the line, unlike with
    // BinaryLineReader.
    EXPECT_EQ(test::readAllLines([&] { return allowed.getStreamLines(); }),
              (Lines{"MZ\xC2\x90.\x03.", "text"}))
        << "zero bytes shown as dots, the rest decoded as Windows-1252";
}

TEST(StreamLines, BinaryReaderCutsAtAnyControlCharacter) {
    test::TempFolder folder;
    const std::string file = folder.write("bin.dat", std::string("ab\x01"
                                                                 "cdef\x02gh\xE9\x00",
                                                                 12));
    BinaryLineReader reader(file, 6); // reads 5 bytes: "ab\x01cd" is cut after \x01
    // A read of "ab\x01cd" is cut after \x01, so "cd" opens the next read "cdef\x02", cut again;
    // the last read "gh\xE9\x00" ends at end of file, with 0xE9 kept as a byte and the zero shown
    // as a dot.
    EXPECT_EQ(readsOf([&] { return reader.getStreamLinesAnsi(); }),
              (std::vector<Lines>{{"ab\x01"}, {"cdef\x02"}, {"gh\xE9."}}));
}

TEST(StreamLines, BinaryReaderDoesNotCutAtZeroBytes) {
    test::TempFolder folder;
    BinaryLineReader reader(folder.write("zeros.dat", std::string("ab\x00"
                                                                  "cdef\x00\x00gh",
                                                                  11)),
                            6);
    // No read has a cut point, so reads join until the end of the file and give one list, each
    // zero shown as a dot.
    EXPECT_EQ(readsOf([&] { return reader.getStreamLinesWide(); }), (std::vector<Lines>{{"ab.cdef..gh"}}));
}

TEST(StreamLines, UnreadableFileGivesExitCode102AndErrorX) {
    test::TempFolder folder;
    const std::string missing = (folder.path() / "missing.txt").string();
    EXPECT_EQ(detectFileType(missing), kFileTypeUnreadable);
    EXPECT_EQ(detectFileType(folder.path().string()), kFileTypeUnreadable) << "a folder cannot be read";
    // The front class reports the unreadable file through fileType and exitCode after
    // construction, and throws the Error only when lines are asked for.
    LineReader reader(missing, true);
    EXPECT_EQ(reader.fileType(), -1);
    EXPECT_EQ(reader.exitCode(), 102);
    try {
        reader.getStreamLines();
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "x");
    }
}

TEST(StreamLines, ReaderOnAMissingFileThrows) {
    // Unlike LineReader, the ANSI reader throws from its constructor when the file cannot be
    // opened.
    EXPECT_THROW({ AnsiLineReader reader("/nonexistent/folder/file.txt"); }, Error);
}

TEST(StreamLines, ReaderTakesAnOpenedStream) {
    auto stream = std::make_unique<std::istringstream>("\xEF\xBB\xBFone\r\ntwo\rthree");
    // The reader takes ownership of the stream; the mark is skipped, and CR LF, a lone CR and the
    // end of the stream each end a line.
    Utf8LineReader reader(std::move(stream), 5);
    EXPECT_EQ(test::readAllLines([&] { return reader.getStreamLinesWide(); }),
              (Lines{"one", "two", "three"}));

    WideLineReader wide(std::make_unique<std::istringstream>(utf16le("x\r\ny")), 4);
    EXPECT_EQ(test::readAllLines([&] { return wide.getStreamLines(); }), (Lines{"x", "y"}));
}

// A file head and the type detectFileType must report for it.
struct DetectionCase {
    const char* name;
    std::string bytes;
    int type;
};

TEST(DetectFileType, ByHeadOfFile) {
    // Binary signs are: the MZ start, a UTF-16 BE mark, four control characters other than TAB,
    // CR, LF and zero, or most bytes above 240 (three of five counts, two does not). Control
    // characters after the first 1000 bytes are not looked at.
    const std::vector<DetectionCase> cases = {
        {"plain ASCII", "select 1\r\n", kFileTypeAnsi},
        {"UTF-16 LE mark",
         "\xFF\xFE"
         "a",
         kFileTypeUtf16Le},
        {"UTF-8 mark", "\xEF\xBB\xBF", kFileTypeUtf8Bom},
        {"UTF-16 BE mark", "\xFE\xFF", kFileTypeBinary},
        {"MZ", "MZ", kFileTypeBinary},
        {"four control characters", "a\x01\x02\x03\x04", kFileTypeBinary},
        {"three control characters", "a\x01\x02\x03 and text", kFileTypeAnsi},
        {"TAB CR LF do not count", "\t\t\t\t\r\r\r\r\n\n\n\n", kFileTypeAnsi},
        {"zero bytes do not count", std::string(8, '\0'), kFileTypeAnsi},
        {"mostly bytes above 240",
         "\xF5\xF6\xF7"
         "ab",
         kFileTypeBinary},
        {"some bytes above 240",
         "\xF5\xF6"
         "abc",
         kFileTypeAnsi},
        {"control characters after 1000 bytes", std::string(1000, 'a') + "\x01\x02\x03\x04", kFileTypeAnsi},
    };
    test::TempFolder folder;
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file name in one folder.
        EXPECT_EQ(detectFileType(folder.write("f", c.bytes)), c.type);
    }
}

} // namespace
} // namespace tessix

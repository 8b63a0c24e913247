// The read step alone, with pieces far smaller than usual so that texts of a few hundred bytes cross many
// piece and read boundaries: every combination must give the lines of the whole text.
#include "line_reader_oracle.h"
#include "util/line_list_maker.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace tessix {
namespace {

std::vector<std::string> readAll(const std::string& bytes, ChunkRules rules, LineDecoding decoding) {
    LineChunker chunker(streamSource(std::make_unique<std::istringstream>(bytes)), rules);
    LineListMaker maker;
    return test::readAllLines([&] { return maker.nextLines(chunker, decoding); });
}

TEST(LineChunker, AnyReadAndPieceSizeGivesTheLinesOfTheWholeText) {
    std::mt19937 random(11);
    const std::string alphabet = "ab\r\n\r\n\x01\xE9";
    for (int round = 0; round < 300; ++round) {
        std::string text(random() % 300, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        const std::string utf16 = utf8ToUtf16le(text);
        const std::vector<std::string> utf16Lines = splitLines(utf16leToUtf8(utf16));
        for (size_t readSize : {1, 2, 3, 5, 8, 40, 1000}) {
            for (size_t pieceSize : {1, 2, 3, 7, 64}) {
                SCOPED_TRACE("read " + std::to_string(readSize) + ", piece " + std::to_string(pieceSize));
                ASSERT_EQ(readAll(text, {readSize, 1, false, pieceSize}, LineDecoding::AsIs),
                          splitLines(text));
                ASSERT_TRUE(test::readerLinesAgree(
                    readAll(text, {readSize, 1, true, pieceSize}, LineDecoding::AsIs), text, true));
                ASSERT_EQ(readAll(utf16, {readSize, 2, false, pieceSize}, LineDecoding::Utf16le), utf16Lines);
            }
        }
    }
}

} // namespace
} // namespace tessix

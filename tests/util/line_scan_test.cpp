// forEachLine finds line ends and high bytes 16 or 32 bytes at a time; random texts put both at every
// position relative to those steps, and the result must equal splitLines with a byte-by-byte ASCII check.
#include "util/strings.h"
#include "util/utf8.h"

#include <gtest/gtest.h>
#include <random>

namespace tessix {
namespace {

struct ScannedLine {
    std::string text;
    bool ascii;
    bool operator==(const ScannedLine&) const = default;
};

TEST(LineScan, LinesAndTheirAsciiFlagMatchAPlainScan) {
    std::mt19937 random(7);
    const std::string alphabet = "ab\r\n\xE9\x80 ";
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 140, ' ');
        // Mostly plain bytes, so that lines are long enough to cross several steps.
        for (char& c : text)
            c = random() % 8 == 0 ? alphabet[random() % alphabet.size()] : 'x';
        std::vector<ScannedLine> expected;
        for (const std::string& line : splitLines(text))
            expected.push_back({line, isAscii(line)});
        std::vector<ScannedLine> found;
        forEachLine(text, [&](std::string_view line, bool ascii) {
            found.push_back({std::string(line), ascii});
        });
        ASSERT_EQ(found, expected) << "text of " << text.size() << " bytes, round " << round;
    }
}

} // namespace
} // namespace tessix

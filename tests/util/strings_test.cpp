#include "util/strings.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

TEST(SplitLines, AcceptsEveryLineEndAndDropsTheLastEmptyLine) {
    EXPECT_EQ(splitLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(splitLines("").empty());
}

TEST(Split, NSeparatorsGiveNPlusOneParts) {
    EXPECT_EQ(split("a\t\tb\t", '\t'), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(split("x<td>y", "<td>"), (std::vector<std::string>{"x", "y"}));
}

TEST(ReplaceAll, DoesNotRescanWhatItInserted) {
    EXPECT_EQ(replaceAll("a%b%", "%", "%25"), "a%25b%25");
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "aa");
}

TEST(ParseInt, AcceptsOnlyWholeNumbers) {
    EXPECT_EQ(parseInt(" 64 "), 64);
    EXPECT_EQ(parseInt("-3"), -3);
    EXPECT_FALSE(parseInt("6x").has_value());
    EXPECT_FALSE(parseInt("").has_value());
    EXPECT_FALSE(parseInt("99999999999999999999").has_value());
}

TEST(GroupThousands, GroupsEveryThreeDigitsFromTheRight) {
    EXPECT_EQ(groupThousands(0), "0");
    EXPECT_EQ(groupThousands(999), "999");
    EXPECT_EQ(groupThousands(1000), "1,000");
    EXPECT_EQ(groupThousands(-1234567), "-1,234,567");
}

} // namespace
} // namespace tessix

/*
 * Checks the string helpers by fixed examples: line and field splitting, replacement, whole-number
 * parsing, case-blind search and thousands grouping. Each test states its expected results
 * directly, so a change to a helper's rules shows as a failed equality naming the case that
 * differs.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

TEST(SplitLines, AcceptsEveryLineEndAndDropsTheLastEmptyLine) {
    // CR LF counts as one line end and a lone CR or LF as one each; nothing follows the final CR
    // LF, so no empty last line is returned.
    EXPECT_EQ(splitLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    // The empty string gives no lines rather than one empty line.
    EXPECT_TRUE(splitLines("").empty());
}

TEST(Split, NSeparatorsGiveNPlusOneParts) {
    // Empty parts are kept, including the one after a trailing separator, so three tabs give four
    // parts.
    EXPECT_EQ(split("a\t\tb\t", '\t'), (std::vector<std::string>{"a", "", "b", ""}));
    // A separator may be several characters long.
    EXPECT_EQ(split("x<td>y", "<td>"), (std::vector<std::string>{"x", "y"}));
}

TEST(ReplaceAll, DoesNotRescanWhatItInserted) {
    EXPECT_EQ(replaceAll("a%b%", "%", "%25"), "a%25b%25");
    // In "aaa" the first "aa" becomes "a" and the search goes on after it in the source, at the
    // last "a", so the result is "aa" and not "a".
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "aa");
}

TEST(ParseInt, AcceptsOnlyWholeNumbers) {
    // Spaces around the number are allowed; trailing letters, the empty string and a value too
    // large for the type give no value.
    EXPECT_EQ(parseInt(" 64 "), 64);
    EXPECT_EQ(parseInt("-3"), -3);
    EXPECT_FALSE(parseInt("6x").has_value());
    EXPECT_FALSE(parseInt("").has_value());
    EXPECT_FALSE(parseInt("99999999999999999999").has_value());
}

TEST(FindIgnoreCase, FindsTheFirstPlaceWhateverTheCaseOfEitherSide) {
    struct Case {
        std::string_view text, part;
        size_t at;
    };
    const Case cases[] = {
        {"abc Error</B>: x error</b>:", "error</b>:", 4}, // anchored on "<"
        {"AB<B>:</b>:", "</b>:", 6},                   // an anchor hit whose surroundings differ is skipped
        {"xxWARNING", "warning", 2},                   // letters only: either case of the first letter
        {"warnin", "warning", std::string_view::npos}, // the text ends first
        {"</b", "</b>:", std::string_view::npos},
        {"TEXT:CHAR:255", "text:char:255", 0},
        {"", "a", std::string_view::npos},
        {"abc", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findIgnoreCase(c.text, c.part), c.at) << c.text << " / " << c.part;
}

TEST(GroupThousands, GroupsEveryThreeDigitsFromTheRight) {
    EXPECT_EQ(groupThousands(0), "0");
    EXPECT_EQ(groupThousands(999), "999");
    EXPECT_EQ(groupThousands(1000), "1,000");
    // The sign stays in front of the first group.
    EXPECT_EQ(groupThousands(-1234567), "-1,234,567");
}

} // namespace
} // namespace tessix

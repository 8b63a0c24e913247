/*
 * Tests pin down the helpers that prepare SQL text for completion. They cover spacing around
 * punctuation, the "~" and "#" markers that keep bracketed names and multi-word keywords as one
 * word, and which characters count as word characters. They also cover stripping block comments
 * while tracking whether one is still open, and finding an editor line and its neighbours across
 * mixed line ends. Each test is a table of inputs and expected outputs, so a changed rule shows up
 * as a single failing case.
 */
#include "completion/block_comments.h"
#include "completion/editor_lines.h"
#include "completion/sql_working_copy.h"

#include <gtest/gtest.h>

namespace tessix {

TEST(WorkingCopy, Normalise) {
    // Results always start and end with a space, even for empty text. Runs of spaces shrink to
    // one, and brackets and commas get a space on each side. A tab stays: "\ta" becomes " \ta ".
    const std::pair<const char*, const char*> cases[] = {
        {"", " "},
        {"a(b,c)", " a ( b , c ) "},
        {"  a    b  ", " a b "},
        {"f( (x) ),", " f ( ( x ) ) , "},
        {"\ta", " \ta "},
    };
    for (const auto& [text, normalised] : cases)
        EXPECT_EQ(normaliseSql(text), normalised) << text;
}

TEST(WorkingCopy, Markers) {
    // Spaces inside square brackets become "~", so "[my table]" reads as one word. "order by" is
    // also joined with "#".
    EXPECT_EQ(markBrackets("select [my table].[a b] from x order by [c d]"),
              "select [my~table].[a~b] from x order#by [c~d]");
    // An unclosed bracket marks every space up to the end of the text.
    EXPECT_EQ(markBrackets("[open to the end"), "[open~to~the~end");
    EXPECT_EQ(markBrackets("x group by y"), "x group#by y");
    // Every word of a multi-word operator or join is joined: "is not null" becomes "is#not#null".
    EXPECT_EQ(markSpacedStatements("a is not null or b is null and c not in (1) left join d"),
              "a is#not#null or b is#null and c not#in (1) left#join d");
    EXPECT_EQ(markSpacedStatements("insert into t; delete from u; create table v"),
              "insert#into t; delete#from u; create#table v");
}

TEST(WorkingCopy, WordCharacters) {
    // "#" and "~" must count as word characters so that the marked phrases stay whole words.
    for (char c : std::string("#.09@AZ[]_az~"))
        EXPECT_TRUE(isSqlWordChar(c)) << c;
    for (char c : std::string(" ,()'\"-+*/=<>;:!$%&\t"))
        EXPECT_FALSE(isSqlWordChar(c)) << c;
}

TEST(BlockComments, Removal) {
    struct Case {
        const char* text;
        const char* kept;
        bool open;
    };
    const Case cases[] = {
        {"a /* b */ c", "a  c", false},
        {"a /* b", "a ", true},
        {"a */ b /* c */ d", "a */ b  d", false},
        {"/* x *//* y */z", "z", false},
        {"/*/ x */y", "y", false},
        // A "/" and a "*" that a deletion brings together open no comment.
        {"a//* x */* y */z", "a/* y */z", false},
        {"a//* x */* y", "a/* y", false},
    };
    for (const Case& c : cases) {
        bool open = false;
        EXPECT_EQ(removeBlockComments(c.text, open), c.kept) << c.text;
        EXPECT_EQ(open, c.open) << c.text;
    }
}

TEST(BlockComments, RightOfTheCaret) {
    EXPECT_EQ(removeBlockCommentsAfterCaret(" still */ where x", true), " where x");
    EXPECT_EQ(removeBlockCommentsAfterCaret(" never closed", true), "");
    EXPECT_EQ(removeBlockCommentsAfterCaret(" a /* b */ c", true), " a  c");
    // An end with no start before it ends a comment the caret stands in, even when the text left of the
    // caret opened none.
    EXPECT_EQ(removeBlockCommentsAfterCaret(" a */ b", false), " b");
    EXPECT_EQ(removeBlockCommentsAfterCaret(" a /* b", false), " a ");
}

TEST(BlockComments, HowALineCarriesAComment) {
    struct Case {
        const char* line;
        bool fromOutside;
        bool fromInside;
    };
    const Case cases[] = {
        {"plain text", false, true}, {"a /* b", true, true},   {"a */ b", false, false},
        {"*/ x /*", true, true},     {"/* x */", false, false}, {"/*/", true, false},
    };
    for (const Case& c : cases) {
        const CommentCarry carry = commentCarry(c.line);
        EXPECT_EQ(carry.fromOutside, c.fromOutside) << c.line;
        EXPECT_EQ(carry.fromInside, c.fromInside) << c.line;
    }
}

TEST(EditorLines, LineEndsAndNeighbours) {
    const std::string_view text = "a\r\nb\rc\nd";
    EditorLines lines(text, 2);
    EXPECT_EQ(lines.line(), "c");
    EXPECT_EQ(lines.above(1), "b");
    EXPECT_EQ(lines.above(2), "a");
    EXPECT_EQ(lines.above(3), std::nullopt);
    EXPECT_EQ(lines.below(1), "d");
    EXPECT_EQ(lines.below(2), std::nullopt);
    // This is the text before the line one above ("b"), with that line's ending kept.
    EXPECT_EQ(lines.textBeforeAbove(1), "a\r\n");
    // This is the text after the current line "c", starting with its own line end.
    EXPECT_EQ(lines.textAfterBelow(0), "\nd");

    EditorLines empty("\n\n\n", 1);
    EXPECT_EQ(empty.line(), "");
    EXPECT_EQ(empty.above(1), "");
    EXPECT_EQ(empty.below(1), "");
    EXPECT_EQ(empty.below(2), std::nullopt);

    // A line beyond the text is an empty line after its last one.
    EditorLines beyond("a\nb\n", 7);
    EXPECT_EQ(beyond.line(), "");
    EXPECT_EQ(beyond.above(1), "b");
    EXPECT_EQ(beyond.above(2), "a");
    EXPECT_EQ(beyond.below(1), std::nullopt);
}

} // namespace tessix

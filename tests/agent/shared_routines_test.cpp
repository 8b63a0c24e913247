/*
 * Tests the text helpers that the agent uses on SQL scripts, object names, ini-style replies and
 * command statements, plus constantTimeEquals. Each helper takes a string and returns a new one or
 * a list, so each test is a table of inputs and outputs. fixObjectName puts a new bracketed name
 * in place of the third word of the first "create ". The splitting helpers decide which blank
 * pieces are dropped and which are kept.
 */
#include "agent/constant_time.h"
#include "agent/page.h"
#include "agent/shared_routines.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// name is the new name to put in, text is the script to change, and expected is fixObjectName's
// result.
struct FixCase {
    std::string name;
    std::string text;
    std::string expected;
};

TEST(FixObjectName, ReplacesTheThirdWordOfTheFirstCreate) {
    const std::vector<FixCase> cases = {
        // The CR after the old name goes with it; the LF (the last blank) stays.
        {"Proc1", "CREATE PROCEDURE dbo.Proc1\r\nAS select 1", "CREATE PROCEDURE [Proc1]\nAS select 1"},
        {"v", "create   view   [x].[v]  as select 1", "create   view   [v] as select 1"},
        // The first "create " counts, also inside a comment.
        {"p", "-- create table t1\ncreate proc p as", "-- create table [p]\ncreate proc p as"},
        {"p", "select 1", "select 1"},
        // No blank after the third word: unchanged.
        {"p", "create proc p", "create proc p"},
        // An owner and a name given together are bracketed each.
        {"dbo.p", "create proc x as", "create proc [dbo].[p] as"},
        {"dbo.usp_X", "CREATE PROCEDURE usp_X AS", "CREATE PROCEDURE [dbo].[usp_X] AS"},
        // The name ends at "(" too, and the parameter list stays.
        {"f", "CREATE FUNCTION [dbo].[f](@p [int]) RETURNS int", "CREATE FUNCTION [f](@p [int]) RETURNS int"},
        {"[dbo].[g]", "create function dbo.g() returns int", "create function [dbo].[g]() returns int"},
        {"g", "create function g (@a int)", "create function [g] (@a int)"},
        // A bracketed name may hold blanks, dots and "(".
        {"my proc", "create proc [dbo].[my proc] as", "create proc [my proc] as"},
        {"[a.b]", "create view [x (1)]\nas", "create view [a.b]\nas"},
    };
    // The failing text is printed with each mismatch, so a broken case can be found in the table.
    for (const FixCase& c : cases)
        EXPECT_EQ(fixObjectName(c.name, c.text), c.expected) << c.text;
    // This overload takes the owner and the name separately, and they are bracketed and joined
    // with a dot.
    EXPECT_EQ(fixObjectName("[dbo]", "[V1]", "CREATE VIEW dbo.V1 AS select 1"),
              "CREATE VIEW [dbo].[V1] AS select 1");
}

// A dot outside brackets splits owner from name, and each part is bracketed once. A dot inside
// brackets, as in "[a.b]", does not split.
TEST(SharedRoutines, BracketedObjectNamesSplitTheOwner) {
    EXPECT_EQ(bracketedObjectName("Orders"), "[Orders]");
    EXPECT_EQ(bracketedObjectName("[Orders]"), "[Orders]");
    EXPECT_EQ(bracketedObjectName("dbo.usp_X"), "[dbo].[usp_X]");
    EXPECT_EQ(bracketedObjectName("[dbo].usp_X"), "[dbo].[usp_X]");
    EXPECT_EQ(bracketedObjectName("[a.b]"), "[a.b]");
}

TEST(SharedRoutines, NamesAndTrailingTexts) {
    // Brackets are removed only from a one-part name. An owner-qualified name comes back
    // unchanged.
    EXPECT_EQ(stripObject("[Orders]"), "Orders");
    EXPECT_EQ(stripObject("[dbo].[Orders]"), "[dbo].[Orders]");
    EXPECT_EQ(addBrackets("Orders"), "[Orders]");
    EXPECT_EQ(addBrackets("[Orders]"), "[Orders]");
    // Leading blanks are trimmed and the trailing word is removed, but the blank before that word
    // stays. Input without the word comes back unchanged.
    EXPECT_EQ(removeTrailing("  select 1 go ", "go"), "select 1 ");
    EXPECT_EQ(removeTrailing("abc", "x"), "abc");
}

// CR, LF and CRLF all end a line. Blank lines at the start and end are dropped, but blank lines
// between others are kept.
TEST(SharedRoutines, SplitLinesKeepsInnerBlankLinesAndTheSectionRuleSkipsThem) {
    std::vector<std::string> lines =
        splitTrimmedLines("\r\n[tessix_username]\r\n\r\ntessix_user1\n[tessix_password]\rABCD\r\n\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"[tessix_username]", "", "tessix_user1", "[tessix_password]",
                                               "ABCD"}));
    // The section may be named with or without brackets. The value is the next non-blank line, so
    // the empty line after [tessix_username] is skipped. A missing section gives "".
    EXPECT_EQ(getIniSectionStr("tessix_username", lines), "tessix_user1");
    EXPECT_EQ(getIniSectionStr("[tessix_password]", lines), "ABCD");
    EXPECT_EQ(getIniSectionStr("missing", lines), "");
}

// The marker splits even in mid-line and inside a quoted literal. Text after it on the same line,
// such as "e", starts the next piece. Pieces made only of blanks are dropped, and empty input
// gives an empty list.
TEST(NewCommandSplitting, SplitsWhereverTheMarkerStandsAndDropsBlankPieces) {
    EXPECT_EQ(splitNewCommand(
                  "a--new command\r\nb --new command\nc--new command\rd--new commande\n--new command  \r\n"),
              (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(splitNewCommand("insert into t values('x--new command y')"),
              (std::vector<std::string>{"insert into t values('x", "y')"}));
    EXPECT_TRUE(splitNewCommand("").empty());
}

// Only blanks are trimmed, so a BEL character inside a statement is kept in its piece.
TEST(NewCommandSplitting, ControlCharactersInsideStatementsStay) {
    std::string bell = "insert into t values ('a\ab')";
    EXPECT_EQ(splitNewCommand(bell + "--new command\r\nselect char(7)"),
              (std::vector<std::string>{bell, "select char(7)"}));
    EXPECT_EQ(splitNewCommand(bell), (std::vector<std::string>{bell}));
}

// The word after "tessix" is the command. The rest is split at '|', each part is trimmed, and one
// pair of outer brackets is removed. "[dbo].[T]" keeps its brackets because it has two parts.
TEST(CommandStatements, WordAndStrippedParameters) {
    CommandStatement command = parseCommandStatement("tessix  rename_column [Orders] | [old] |new ");
    EXPECT_EQ(command.word, "rename_column");
    EXPECT_EQ(command.parameters, (std::vector<std::string>{"Orders", "old", "new"}));
    CommandStatement bare = parseCommandStatement("tessix scan_rows");
    EXPECT_EQ(bare.word, "scan_rows");
    EXPECT_TRUE(bare.parameters.empty());
    EXPECT_EQ(parseCommandStatement("tessix script_table [dbo].[T]").parameters,
              (std::vector<std::string>{"[dbo].[T]"}));
}

// Texts of different lengths are never equal, and an embedded NUL counts as a character.
TEST(ConstantTimeEquals, ComparesWholeTexts) {
    EXPECT_TRUE(constantTimeEquals("AEF65F4BDA57", "AEF65F4BDA57"));
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_FALSE(constantTimeEquals("AEF65F4BDA57", "AEF65F4BDA58"));
    EXPECT_FALSE(constantTimeEquals("AEF65F4BDA57", "AEF65F4BDA5"));
    EXPECT_FALSE(constantTimeEquals("", "A"));
    EXPECT_FALSE(constantTimeEquals(std::string("A\0", 2), "A"));
}

} // namespace
} // namespace tessix

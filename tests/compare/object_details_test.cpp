/*
 * Checks the parts of the side-by-side view of one object. Routine headers are laid out one
 * parameter per line, and the first difference of each line pair is marked with a red font tag.
 * Pane lines are HTML-escaped, and they are turned back into plain text for copying and for the
 * two diff files. The last test runs the whole path: it looks up the object, builds the panes,
 * marks them, copies a line and writes the files.
 */
#include "compare/ddl_sample.h"
#include "compare/object_details.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::ddlBlock;

TEST(RoutineLayout, ParametersGoOnePerLine) {
    struct Case {
        std::string text, expected;
    };
    // Parameters move to lines of their own, each with a leading blank. " ," becomes ",", "varchar
    // (10)" becomes "varchar(10)", and the "as" line becomes "AS".
    const Case cases[] = {
        {"create procedure p @a int, @b int\r\nas\r\nselect 1",
         "create procedure p \r\n @a int,\r\n @b int\r\nAS\r\nselect 1"},
        {"CREATE PROCEDURE p\r\n\t@a int = 5 ,\r\n@b varchar (10)\r\nAS\r\nselect @a",
         "CREATE PROCEDURE p\r\n \r\n @a int = 5,\r\n @b varchar(10)\r\nAS\r\nselect @a"},
        // Without the separator on a line of its own nothing changes, TABs included.
        {"create view v as select\t@@rowcount", "create view v as select\t@@rowcount"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layoutRoutineHeader(c.text), c.expected) << c.text;
}

TEST(LineMarks, EachPairIsMarkedWhereItFirstDiffers) {
    struct Case {
        std::string left, right, markedLeft, markedRight;
    };
    // When one line is a prefix of the other, the mark goes at the end of the shorter one. "  Same
    // " and "same" count as equal, with no mark, and a TAB compares equal to a blank.
    const Case cases[] = {
        {"select a, b", "select a, c", "select a, <font color=red>b", "select a, <font color=red>c"},
        {"abc", "abcd", "abc<font color=red>", "abc<font color=red>d"},
        {"  Same ", "same", "  Same ", "same"},
        {"a\tb", "a b x", "a\tb<font color=red>", "a b<font color=red> x"},
    };
    for (const Case& c : cases) {
        // The left side's second line has no partner on the right and must stay unmarked.
        std::vector<std::string> left{c.left, "only left"};
        std::vector<std::string> right{c.right};
        markLineDifferences(left, right);
        EXPECT_EQ(left[0], c.markedLeft);
        EXPECT_EQ(right[0], c.markedRight);
        EXPECT_EQ(left[1], "only left");
    }
}

TEST(ObjectDetails, PanesCopiesAndDiffFilesStartFromTheLaidOutTexts) {
    const auto left = parseDdlText(
        ddlBlock("p", "Stored Procedure", "create procedure p @a int\r\nas\r\nif @a < 1 select 1"));
    const auto right = parseDdlText(
        ddlBlock("P", "Stored Procedure", "create procedure p @a int\r\nas\r\nif @a > 1 select 1"));
    // The name is looked up after trimming and without regard to case, so " p " finds "p" on the
    // left and "P" on the right.
    const std::optional<ObjectDetails> details = objectDetails(left, right, " p ");
    ASSERT_TRUE(details);
    EXPECT_EQ(details->nameAndKind, "SP - p");
    EXPECT_EQ(details->kindName, "Stored Procedure");
    EXPECT_EQ(details->leftText, "create procedure p \r\n @a int\r\nAS\r\nif @a < 1 select 1\r\n\r\n");
    // A name that matches no object gives no details.
    EXPECT_FALSE(objectDetails(left, right, "Tables"));

    // The two leading blank lines are dropped, so the pane starts at the create line and its
    // fourth line is the if line.
    std::vector<std::string> leftPane = paneLines("\r\n \r\n" + details->leftText);
    std::vector<std::string> rightPane = paneLines(details->rightText);
    EXPECT_EQ(leftPane.size(), 5u);
    EXPECT_EQ(leftPane[3], "if @a &lt; 1 select 1");
    markLineDifferences(leftPane, rightPane);
    // A mark never splits "&lt;" or "&gt;".
    EXPECT_EQ(leftPane[3], "if @a <font color=red>&lt; 1 select 1");
    // The tag is removed and the escape turned back into "<".
    EXPECT_EQ(plainPaneLine(leftPane[3]), "if @a < 1 select 1");
    // The copied text is the name-and-kind line followed by each copied line, each ending in CRLF.
    EXPECT_EQ(copiedObjectText(details->nameAndKind, {leftPane[3]}), "SP - p\r\nif @a < 1 select 1\r\n");

    test::TempFolder temp;
    // The target folder does not exist yet, and the two panes are written as 1.txt and 2.txt.
    const auto [first, second] =
        writeDiffFiles(temp.path() / "new folder", details->nameAndKind, leftPane, rightPane);
    EXPECT_EQ(first.filename(), "1.txt");
    EXPECT_EQ(second.filename(), "2.txt");
    const std::string bytes = readFileBytes(second);
    // The file holds a byte-order mark, the name-and-kind line, then the right pane's plain lines.
    EXPECT_EQ(bytes,
              "\xEF\xBB\xBFSP - p\r\ncreate procedure p \r\n @a int\r\nAS\r\nif @a > 1 select 1\r\n\r\n");
}

} // namespace
} // namespace tessix

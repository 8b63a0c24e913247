/*
 * Turns DDL file text into objects and reads DDL files from disk. Each object carries a name, a
 * kind code, a kind name, a sort order, an owner, a rebuilt header line, a starting line and a
 * normalised text. Owners are cut by default and kept when asked. LF-only files and odd names are
 * read as well, and files that cannot be opened or that have no object header fail with clear
 * messages.
 */
#include "compare/ddl_object.h"
#include "compare/ddl_sample.h"
#include "util/error.h"
#include "util/error_of.h"
#include "util/temp_folder.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::ddlBlock;

TEST(DdlObjectParse, BlocksBecomeObjectsWithKindsOrdersAndTexts) {
    // The preamble before the first block has five lines counting its empty one. The last block
    // passes an empty owner.
    const std::string text =
        "[Database Collation]\r\nSQL_Latin1_General_CP1_CI_AS\r\n[User]\r\ndbo (id=1)\r\n\r\n" +
        ddlBlock("Orders", "Table", "\r\n  \r\nId int NOT NULL   \r\n\r\nPRIMARY KEY: Id") +
        ddlBlock("v_orders", "View", "CREATE VIEW [dbo].[v_orders] AS\r\n[Id], [Name]\r\nFROM Orders") +
        ddlBlock("p1", "Stored Procedure", "create procedure p1 as select 1") +
        ddlBlock("f1", "Function", "create function f1() returns int as begin return 1 end") +
        ddlBlock("t1", "TR", "create trigger t1 on Orders after insert as select 1") +
        ddlBlock("IX_a", "IX", "CREATE INDEX [IX_a] ON Orders(Id)", "");
    // The preamble becomes no object, so only the six blocks are returned.
    const std::vector<DdlObject> objects = parseDdlText(text);
    ASSERT_EQ(objects.size(), 6u);

    struct Expected {
        std::string name, kind, kindName;
        int sortOrder;
    };
    // Each kind name maps to a short code and an order spaced by 100. IX gets the code "[-]" and
    // order 900 but keeps "IX" as its kind name, while TR gets the kind name "Trigger".
    const Expected expected[] = {{"Orders", "T", "Table", 100},         {"v_orders", "V", "View", 200},
                                 {"p1", "SP", "Stored Procedure", 300}, {"f1", "FN", "Function", 400},
                                 {"t1", "TR", "Trigger", 500},          {"IX_a", "[-]", "IX", 900}};
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i].name, expected[i].name);
        EXPECT_EQ(objects[i].kind, expected[i].kind) << objects[i].name;
        EXPECT_EQ(objects[i].kindName, expected[i].kindName) << objects[i].name;
        EXPECT_EQ(objects[i].sortOrder, expected[i].sortOrder) << objects[i].name;
        // By default owners are cut, so even the block with an empty owner gives an empty owner.
        EXPECT_EQ(objects[i].owner, "");
    }
    // The header is rebuilt in brackets, without its rule lines and without the owner.
    EXPECT_EQ(objects[0].headerLine, "[OBJECT: Orders TYPE: Table]");
    // The rules are not counted: the preamble has five lines, so the first header is line 5.
    EXPECT_EQ(objects[0].startingLine, 5);
    // Leading empty lines dropped, lines right-trimmed, inner and trailing empty lines kept.
    EXPECT_EQ(objects[0].text, "Id int NOT NULL\r\n\r\nPRIMARY KEY: Id\r\n\r\n");
    // A line starting with "[" inside a text does not end the object.
    EXPECT_EQ(objects[1].text, "CREATE VIEW [dbo].[v_orders] AS\r\n[Id], [Name]\r\nFROM Orders\r\n\r\n");
}

TEST(DdlObjectParse, OwnersAreCutFromEveryLineOrKept) {
    const std::string text =
        ddlBlock("a b", "View", "select 1 as x OWNER: not a header\r\nselect 2", "sales");
    const std::vector<DdlObject> cut = parseDdlText(text);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].name, "a b");
    EXPECT_EQ(cut[0].owner, "");
    // Cutting owners also removes " OWNER: ..." from the object's own text lines, not only from
    // the header.
    EXPECT_EQ(cut[0].text, "select 1 as x\r\nselect 2\r\n\r\n");

    // With false, owners stay in the owner field, in the header line and in the text.
    const std::vector<DdlObject> kept = parseDdlText(text, false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].owner, "sales");
    EXPECT_EQ(kept[0].kindName, "View");
    EXPECT_EQ(kept[0].headerLine, "[OBJECT: a b TYPE: View OWNER: sales]");
    EXPECT_EQ(kept[0].text, "select 1 as x OWNER: not a header\r\nselect 2\r\n\r\n");
}

TEST(DdlObjectParse, OddNamesAndLineEndsRoundTrip) {
    // LF-only files, names with brackets, quotes and blanks, and an empty object text.
    const std::string text = std::string(60, '+') + "\nOBJECT: Order [x] 'q\" TYPE: Table OWNER: dbo\n" +
                             std::string(60, '=') + "\nId int NULL\n<empty>\n" + std::string(60, '+') +
                             "\nOBJECT: empty TYPE: View OWNER: dbo\n" + std::string(60, '=') + "\n";
    const std::vector<DdlObject> objects = parseDdlText(text);
    ASSERT_EQ(objects.size(), 2u);
    // The name runs up to " TYPE: ", so brackets, quotes and blanks stay part of it.
    EXPECT_EQ(objects[0].name, "Order [x] 'q\"");
    EXPECT_EQ(objects[0].kind, "T");
    // Blank lines are the empty ones: a line that says "<empty>" is text like any other.
    EXPECT_EQ(objects[0].text, "Id int NULL\r\n<empty>\r\n");
    // A block with no text gives an empty text, not an empty line.
    EXPECT_EQ(objects[1].text, "");
}

TEST(DdlObjectFile, MissingFilesAndFilesWithoutHeadersFailClearly) {
    test::TempFolder folder;
    // A leading UTF-8 byte-order mark is skipped and does not end up in the text.
    const std::string good = folder.write("good.sql", "\xEF\xBB\xBF" + ddlBlock("t", "Table", "Id int NULL"));
    EXPECT_EQ(readDdlFile(good).at(0).text, "Id int NULL\r\n\r\n");

    // A file with no "OBJECT: " line is rejected with a message naming the file.
    const std::string notDdl = folder.write("notes.txt", "[Database Collation]\r\nx\r\njust text\r\n");
    EXPECT_EQ(test::errorOf([&] { readDdlFile(notDdl); }),
              "\"" + notDdl + "\" is not a DDL file: it has no \"OBJECT: \" line");
    const std::string missing = (folder.path() / "no such.sql").string();
    // Only the start of the message is checked, since the rest of the open failure is not fixed by
    // these tests.
    EXPECT_TRUE(
        test::errorOf([&] { readDdlFile(missing); }).starts_with("Cannot open file \"" + missing + "\""));
}

} // namespace
} // namespace tessix

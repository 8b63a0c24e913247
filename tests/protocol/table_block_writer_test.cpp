/*
 * Checks TableBlockWriter, which writes a table as a text block: a "[name]" header line, a schema
 * line, optional "//" comment lines, one tab-separated line per row, and a closing blank line.
 * end() returns the rows written since the last header, so one writer can emit several blocks in
 * turn. collectBlocks runs the callback on a BlockWriter and returns everything written as one
 * string.
 */
#include "protocol/table_block_writer.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

const std::vector<ColumnSchema> kColumns = {{"id", "int", "4"}, {"", "nvarchar", "10"}};

TEST(TableBlockWriter, WritesHeaderSchemaCommentsRowsAndTheClosingLine) {
    std::size_t rows = 0;
    // The row count is captured out of the callback so it can be checked after the text is
    // collected.
    std::string text = collectBlocks([&rows](BlockWriter& out) {
        TableBlockWriter block(out);
        block.header("orders..updates");
        // The comment is split at CRLF or LF and each line is trimmed. Blank lines are skipped,
        // and every other line gets the "//" prefix and a CRLF.
        block.schema(kColumns, "\r\n  a: 1..2\nb: x..y \r\n");
        block.row({{false, CellKind::Default, "1"}, {false, CellKind::Default, "tab\there\r\nline"}});
        block.row({{false, CellKind::Default, "2"}, {true, CellKind::Default, "ignored"}});
        rows = block.end();
    });
    // The unnamed column becomes computed_1, cells use the tab-separated escapes, and the block
    // ends with an empty line.
    EXPECT_EQ(text, "[orders..updates]\r\nid:int:4\tcomputed_1:nvarchar:10\r\n//a: 1..2\r\n//b: x..y\r\n"
                    "1\ttab<tessix:tab>here<tessix:ln>line\r\n2\t\r\n\r\n");
    EXPECT_EQ(rows, 2u);
}

TEST(TableBlockWriter, ABlankCommentWritesNoCommentLineAndEachBlockCountsItsOwnRows) {
    std::string text = collectBlocks([](BlockWriter& out) {
        TableBlockWriter block(out);
        block.header("a");
        // A comment of only spaces and line ends writes nothing. The second block, with no
        // comment, then shows that the count is reset by each header.
        block.schema(kColumns, " \r\n ");
        block.row({{false, CellKind::Default, "1"}, {false, CellKind::Default, "x"}});
        EXPECT_EQ(block.end(), 1u);
        block.header("b");
        block.schema(kColumns);
        EXPECT_EQ(block.end(), 0u);
    });
    EXPECT_EQ(text, "[a]\r\nid:int:4\tcomputed_1:nvarchar:10\r\n1\tx\r\n\r\n[b]\r\nid:int:4\tcomputed_1:"
                    "nvarchar:10\r\n\r\n");
}

} // namespace
} // namespace tessix

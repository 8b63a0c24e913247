/*
 * Checks how result-set cells and tables are written in two forms: one HTML row per table and
 * tab-separated lines. A cell is escaped in a fixed order of steps, and each kind of value is
 * rendered differently per form. Unnamed columns get numbered names. The HTML table puts a
 * generated row-number column first, and the tab-separated form has no such column.
 */
#include "protocol/result_set_writer.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// One input with the text expected in each form, so both escapers are checked against the same
// case.
struct EscapeCase {
    std::string input;
    std::string html;
    std::string tsv;
};

TEST(CellEscapes, FollowTheStepOrderOfEachForm) {
    // HTML escapes only angle brackets and leaves "&" as it is, while the tab-separated form
    // leaves angles unescaped. CRLF becomes one "<tessix:ln>" and a lone CR is dropped. A tab is
    // escaped only in the tab-separated form, and "error:" or "warning:" gets its own marker in
    // both forms.
    const std::vector<EscapeCase> cases = {
        {"a<b", "a&lt;b", "a<b"},
        {"x>y & z", "x&gt;y & z", "x>y & z"},
        {"line1\r\nline2", "line1<tessix:ln>line2", "line1<tessix:ln>line2"},
        {"lone\rcr", "lonecr", "lonecr"},
        {"a\tb", "a\tb", "a<tessix:tab>b"},
        {"some error: text", "some <error :> text", "some <error :> text"},
        {"warning: w", "<warning :> w", "<warning :> w"},
        // The angle escapes run first, so the escapes the later steps insert are not escaped again.
        {"<error:>", "&lt;<error :>&gt;", "<<error :>>"},
        // CR is dropped before "error:" is looked for, so a split word is joined and then escaped.
        {"err\ror:", "<error :>", "<error :>"},
        {"", "", ""},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(escapeHtmlTdCell(c.input), c.html) << c.input;
        EXPECT_EQ(escapeTsvCell(c.input), c.tsv) << c.input;
    }
}

struct RenderCase {
    CellValue value;
    std::string html;
    std::string tsv;
};

TEST(CellText, RendersEachKindPerForm) {
    // A null cell is empty whatever its kind or text. In HTML, Bool renders as True or False and a
    // Date gains " 00:00:00.000". A RowVersion is shown as text in HTML but as "System.Byte[]" in
    // the tab-separated form, and Binary is "System.Byte[]" in both.
    const std::vector<RenderCase> cases = {
        {{true, CellKind::Default, "ignored"}, "", ""},
        {{false, CellKind::Bool, "1"}, "True", "1"},
        {{false, CellKind::Bool, "0"}, "False", "0"},
        {{false, CellKind::DateTime, "2024-02-29 13:05:09.120"},
         "2024-02-29 13:05:09.120",
         "2024-02-29 13:05:09.120"},
        {{false, CellKind::Date, "2024-02-29"}, "2024-02-29 00:00:00.000", "2024-02-29"},
        {{false, CellKind::RowVersion, "2001"}, "2001", "System.Byte[]"},
        {{false, CellKind::Binary, "\x01\x02"}, "System.Byte[]", "System.Byte[]"},
        {{false, CellKind::Default, "1.5"}, "1.5", "1.5"},
    };
    for (const RenderCase& c : cases) {
        EXPECT_EQ(cellText(c.value, CellForm::HtmlTd), c.html) << c.value.text;
        EXPECT_EQ(cellText(c.value, CellForm::Tsv), c.tsv) << c.value.text;
    }
}

TEST(HtmlTdTable, WritesHeaderNumberedRowsAndEscapedCellsOnOneLine) {
    std::vector<ColumnSchema> columns = {{"id", "int", "4"}, {"name", "nvarchar", "50"}};
    std::string table =
        htmlTdTable(columns, {{{false, CellKind::Default, "7"}, {false, CellKind::Default, "a<b\r\nc"}},
                              {{false, CellKind::Default, "8"}, {true, CellKind::Default, ""}}});
    // Rows are numbered from 1 in the AutoRowId column, and a header cell is name:type:size. The
    // "<tr>" and "<td>" tags are never closed, and the whole table stays on one line because CRLF
    // in a cell is escaped.
    EXPECT_EQ(table, "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>id:int:4<td>name:nvarchar:50"
                     "<tr><td>1<td>7<td>a&lt;b<tessix:ln>c<tr><td>2<td>8<td></table>");
}

TEST(HtmlTdTable, WithoutRowsHasTheHeaderRowOnly) {
    EXPECT_EQ(htmlTdTable({{"n", "int", "4"}}, {}),
              "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>n:int:4</table>");
}

TEST(HtmlTdTable, ExecutedOkIsTheFixedOneRowTable) {
    EXPECT_EQ(oneRowTable(kExecutedOk),
              "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>computed:String<tr><td>1<td>"
              "executed ok</table>");
}

TEST(SchemaItems, UnnamedColumnsAreCountedWithinTheResultSet) {
    auto named = nameUnnamedColumns({{"", "int", "4"}, {"a", "int", "4"}, {"", "nvarchar", "10"}});
    // The counter advances only on unnamed columns, so the third column is computed_2, not
    // computed_3.
    EXPECT_EQ(named[0].name, "computed_1");
    EXPECT_EQ(named[1].name, "a");
    EXPECT_EQ(named[2].name, "computed_2");
}

TEST(Tsv, SchemaAndDataLinesAreTabJoinedWithoutAutoRowId) {
    EXPECT_EQ(tsvSchemaLine({{"id", "int", "4"}, {"ok", "bit", "1"}}), "id:int:4\tok:bit:1");
    // A null third cell still gets its separator, so the line ends with a tab.
    EXPECT_EQ(tsvDataLine({{false, CellKind::Default, "a\tb"}, {false, CellKind::Bool, "1"}, {true, {}, ""}}),
              "a<tessix:tab>b\t1\t");
}

} // namespace
} // namespace tessix

/*
 * Loads agent replies and schema-plus-row text into a ClientTable, then checks columns, typed cell
 * values, reporter messages and thrown errors. loadReplyTable cleans a reply and loads one named
 * section, while parseAllTables keeps every section for later loadParsedTable calls. The tests
 * also cover date order detection, duplicate column names, short rows, the state a failed load
 * leaves, and ActionCanceled, which makes each load return at once.
 */
#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"
#include "table/client_table.h"
#include "table_test_support.h"
#include "util/error.h"
#include "util/reporter.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using K = FieldKind;
using Kind = RecordingReporter::Kind;

// A reply as the agent writes it: the standard header, then one "[tableN]" section per result set.
std::string agentReply(const std::vector<std::string>& tables) {
    // Sections are numbered from 1, so the first table is [table1].
    std::string reply = versionSection(kAgentVersionMain) +
                        standardHeaderRest("Microsoft SQL Server 2019", "2026-01-02 03:04:05.006", "Demo");
    for (size_t i = 0; i < tables.size(); ++i)
        reply += sectionAfterBlankLine("table" + std::to_string(i + 1)) + tables[i] + "\r\n";
    return reply;
}

// A non-NULL cell of the default kind holding the text; nullCell gives its NULL counterpart.
CellValue cell(std::string text) {
    return {false, CellKind::Default, std::move(text)};
}
CellValue nullCell() {
    return {true, CellKind::Default, ""};
}

// Nine typed columns: one filled row, and one row of NULLs except an empty name, covering binary,
// GUID, ntext and comma-decimal float cells.
std::string productsTable() {
    return htmlTdTable({{"id", "int", "4"},
                        {"name", "nvarchar", "50"},
                        {"price", "decimal", "17"},
                        {"created", "datetime", "8"},
                        {"active", "bit", "1"},
                        {"ratio", "float", "8"},
                        {"guid", "uniqueidentifier", "16"},
                        {"notes", "ntext", "1073741823"},
                        {"data", "varbinary", "8000"}},
                       {{cell("7"),
                         cell("a<b>c"),
                         cell("12.5"),
                         cell("2010-02-09 13:01:43.012"),
                         {false, CellKind::Bool, "1"},
                         cell("1,5"),
                         cell("6f9619ff-8b86-d011-b42d-00c04fc964ff"),
                         cell("line1\r\nline2\tend"),
                         {false, CellKind::Binary, ""}},
                        {nullCell(), cell(""), nullCell(), nullCell(), nullCell(), nullCell(), nullCell(),
                         nullCell(), nullCell()}});
}

class ReplyLoad : public ::testing::Test {
protected:
    RecordingReporter reporter;
    // This name is the one error messages quote, as in "no schema line for cdsTest".
    ClientTable cds{reporter, "cdsTest"};
    const Table& table = cds.table();
};

TEST_F(ReplyLoad, FillsTheTableFromTheNamedSectionWithTypedValues) {
    // Loading table2 of a two-section reply shows the section is picked by name, not position.
    cds.loadReplyTable(agentReply({oneRowTable(kExecutedOk), productsTable()}), "table2");

    ASSERT_TRUE(table.isOpen());
    EXPECT_TRUE(cds.initialized());
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"AutoRowId", "id", "name", "price", "created",
                                                            "active", "ratio", "guid", "notes", "data"}));
    // An added AutoRowId Integer column comes first. decimal becomes Bcd whatever its size,
    // uniqueidentifier a WideString of 100 and ntext a WideMemo of 2000. varbinary becomes a
    // WideString of width 0, whose binary cell reads as System.Byte[].
    const std::pair<FieldKind, int> kinds[] = {
        {K::Integer, 0}, {K::Integer, 0}, {K::WideString, 50},  {K::Bcd, 0},         {K::DateTime, 0},
        {K::Boolean, 0}, {K::Float, 0},   {K::WideString, 100}, {K::WideMemo, 2000}, {K::WideString, 0}};
    for (size_t i = 0; i < table.columnCount(); ++i) {
        EXPECT_EQ(table.columns()[i].kind, kinds[i].first) << i;
        EXPECT_EQ(table.columns()[i].width, kinds[i].second) << i;
    }
    EXPECT_EQ(table.columns()[3].precision, 32);
    EXPECT_EQ(table.columns()[3].scale, 4);

    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.value(0, 0), Value(std::int32_t(1)));
    EXPECT_EQ(table.value(1, 0), Value(std::int32_t(2)));
    EXPECT_EQ(table.value(0, 1), Value(std::int32_t(7)));
    EXPECT_EQ(table.value(0, 2), Value(std::string("a<b>c")));
    EXPECT_EQ(table.value(0, 3), Value(*Decimal::parse("12.5")));
    EXPECT_EQ(table.value(0, 4), Value(DateTimeCell{*encodeDateTime({2010, 2, 9, 13, 1, 43, 12})}));
    EXPECT_EQ(table.value(0, 5), Value(true));
    // The float cell was sent as "1,5"; the comma is read as the decimal point.
    EXPECT_EQ(table.value(0, 6), Value(1.5));
    EXPECT_EQ(table.value(0, 7), Value(std::string("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    EXPECT_EQ(table.value(0, 8), Value(std::string("line1\r\nline2\tend")));
    EXPECT_EQ(table.value(0, 9), Value(std::string("System.Byte[]")));
    EXPECT_EQ(cds.detectedDateOrder(), kDetectedYearMonthDay);

    // NULL cells of typed columns stay NULL; an empty text cell is an empty text.
    EXPECT_EQ(table.value(1, 2), Value(std::string()));
    for (size_t column : {1u, 3u, 4u, 5u, 6u, 9u})
        EXPECT_TRUE(isNull(table.value(1, column))) << column;
    // The NULL GUID cell comes back as an empty text rather than NULL.
    EXPECT_EQ(table.value(1, 7), Value(std::string()));
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(ReplyLoad, LoadsTheExecutedOkTable) {
    cds.loadReplyTable(agentReply({oneRowTable(kExecutedOk)}), "table1");
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"AutoRowId", "computed"}));
    EXPECT_EQ(table.columns()[1].kind, K::WideString);
    EXPECT_EQ(table.columns()[1].width, 200);
    ASSERT_EQ(table.rowCount(), 1u);
    EXPECT_EQ(table.value(0, 0), Value(std::int32_t(1)));
    EXPECT_EQ(table.value(0, 1), Value(std::string("executed ok")));
}

TEST_F(ReplyLoad, ParsesEverySectionAndLoadsOneByName) {
    const std::string reply = agentReply({oneRowTable(kExecutedOk), productsTable()});
    cds.parseAllTables(reply);
    EXPECT_TRUE(cds.tablesParsed());
    EXPECT_EQ(cds.parsedHeaders(),
              (std::vector<std::string>{"[tessix version]", "[sql server version]", "[timestamp]",
                                        "[database]", "[table1]", "[table2]"}));
    EXPECT_EQ(cds.parsedLines()[0], (std::vector<std::string>{"tessix_ASPX_1.0.0.64"}));
    // Lines are kept per section in header order, so index 3 is [database] and index 5 is
    // [table2], whose three lines are its schema and two rows.
    EXPECT_EQ(cds.parsedLines()[3], (std::vector<std::string>{"Demo", "<br>"}));
    ASSERT_EQ(cds.parsedLines()[5].size(), 3u);
    EXPECT_TRUE(cds.parsedLines()[5][0].starts_with("AutoRowId:int<td>id:int:4<td>"));

    cds.loadParsedTable("table2");
    EXPECT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.columnCount(), 10u);
    // The section name is accepted with or without brackets.
    cds.loadParsedTable("[table1]");
    EXPECT_EQ(table.value(0, 1), Value(std::string("executed ok")));

    // No section of that name: the table stays reset.
    cds.loadParsedTable("table9");
    EXPECT_FALSE(table.isOpen());
    EXPECT_EQ(table.columnCount(), 0u);
}

TEST_F(ReplyLoad, RenamesDuplicateColumnNames) {
    cds.loadReplyTable(agentReply({htmlTdTable({{"id", "int", "4"}, {"ID", "int", "4"}, {"id", "int", "4"}},
                                               {{cell("1"), cell("2"), cell("3")}})}),
                       "table1");
    // Names clash regardless of case, and a clash gets "_1" appended until unique. ID meets id and
    // becomes ID_1. The second id becomes id_1, which meets ID_1, so it ends as id_1_1.
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"AutoRowId", "id", "ID_1", "id_1_1"}));
    EXPECT_EQ(table.value(0, 3), Value(std::int32_t(3)));
}

TEST_F(ReplyLoad, ReadsBooleansCommasAndEscapes) {
    // True, 0 and FALSE are read as booleans but yes becomes NULL; money reads "1,25" as 1.25 and
    // ",5" as 0.5, and an empty cell as NULL.
    cds.loadFromSlHtmlTd({"flag:bit<td>amount:money<td>text:nvarchar:20",
                          "True<td>1,25<td>x&lt;tessix:ln&gt;y", "0<td>-3<td>a<tessix:tab>b",
                          "yes<td>,5<td>&amp;&gt;", "FALSE<td><td>"});
    ASSERT_EQ(table.rowCount(), 4u);
    EXPECT_EQ(table.value(0, 0), Value(true));
    EXPECT_EQ(table.value(1, 0), Value(false));
    EXPECT_TRUE(isNull(table.value(2, 0)));
    EXPECT_EQ(table.value(3, 0), Value(false));
    EXPECT_EQ(table.value(0, 1), Value(*Decimal::parse("1.25")));
    EXPECT_EQ(table.value(2, 1), Value(*Decimal::parse("0.5")));
    EXPECT_TRUE(isNull(table.value(3, 1)));
    // An escaped marker stays text: "&lt;" is undone after the markers.
    EXPECT_EQ(table.value(0, 2), Value(std::string("x<tessix:ln>y")));
    EXPECT_EQ(table.value(1, 2), Value(std::string("a\tb")));
    // &gt; is undone, but &amp; stays as written.
    EXPECT_EQ(table.value(2, 2), Value(std::string("&amp;>")));
}

TEST_F(ReplyLoad, ReadsTimestampsAsDatesOnlyFromPhpAgents) {
    // With the default agent a timestamp column stays WideString text, while smallmoney gives a
    // money column holding a double.
    cds.loadFromSlHtmlTd({"ts:timestamp:8<td>m:smallmoney", "2010-02-09 13:01:43<td>2.5"});
    EXPECT_EQ(table.columns()[0].kind, K::WideString);
    EXPECT_EQ(table.value(0, 0), Value(std::string("2010-02-09 13:01:43")));
    EXPECT_TRUE(table.columns()[1].isMoney());
    EXPECT_EQ(table.value(0, 1), Value(2.5));

    // A PHP agent address makes the same timestamp load as a DateTime.
    cds.setAgentUrl("http://example.org/tessix.php");
    cds.loadFromSlHtmlTd({"ts:timestamp:8", "2010-02-09 13:01:43"});
    EXPECT_EQ(table.columns()[0].kind, K::DateTime);
    EXPECT_EQ(table.value(0, 0), Value(DateTimeCell{*encodeDateTime({2010, 2, 9, 13, 1, 43, 0})}));
}

TEST_F(ReplyLoad, ReadsLaterDatesInTheOrderOfTheFirst) {
    // The empty line is skipped, so three rows load. The first date fixes year-month-day order,
    // and the later month-day-year date is not reread in its own order but becomes kZeroDate.
    cds.loadFromSlHtmlTd({"d:datetime", "", "2010-02-09 13:01:43.012", "02/09/2010 13:01:43", "2010-12-31"});
    ASSERT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.value(1, 0), Value(DateTimeCell{kZeroDate}));
    EXPECT_EQ(table.value(2, 0), Value(DateTimeCell{*encodeDateTime({2010, 12, 31, 0, 0, 0, 0})}));
    EXPECT_EQ(cds.detectedDateOrder(), kDetectedYearMonthDay);

    // The next load detects anew.
    cds.loadFromSlHtmlTd({"d:datetime", "02/09/2010 13:01:43"});
    EXPECT_EQ(table.value(0, 0), Value(DateTimeCell{*encodeDateTime({2010, 2, 9, 13, 1, 43, 0})}));
    EXPECT_EQ(cds.detectedDateOrder(), kDetectedMonthDayYear);
}

TEST_F(ReplyLoad, SkipsShortRowsWarningOncePerLoadAndIgnoresExtraCells) {
    // The comment and empty lines before the schema are skipped. "3" and "4" are too short and
    // dropped, with an error for the first only. "5\t6\t7" loads with its third cell ignored.
    cds.loadFromSlTsvViaXml({"// comment", "", "a:int\tb:int", "1\t2", "3", "", "4", "5\t6\t7"});
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.value(1, 0), Value(std::int32_t(5)));
    EXPECT_EQ(table.value(1, 1), Value(std::int32_t(6)));
    EXPECT_EQ(cds.schemaLine(), "a:int\tb:int");
    EXPECT_EQ(cds.schemaFieldsCount(), 2);
    EXPECT_EQ(
        reporter.texts(Kind::Error),
        (std::vector<std::string>{"Fields in header <> fields in data line\r\nschema line: a:int\tb:int\r\n"
                                  "sample data line: 3\r\nSimilar problems will not be displayed for this "
                                  "dataset"}));

    // Each load may warn once more, so this short row adds the second error.
    cds.loadFromSlTsvViaXml({"a:int\tb:int", "3"});
    EXPECT_EQ(reporter.texts(Kind::Error).size(), 2u);
}

TEST_F(ReplyLoad, FailsWithTheReadersMessages) {
    EXPECT_EQ(errorMessageOf([&] { cds.loadReplyTable(""); }), "Stream passed to OpenHtmlTable is empty");
    EXPECT_EQ(errorMessageOf([&] { cds.loadReplyTable(agentReply({}), "table1"); }),
              "No data to load for table");
    EXPECT_EQ(errorMessageOf([&] { cds.loadReplyTable("<table></table>"); }), "No data to load for table");
    EXPECT_EQ(errorMessageOf([&] { cds.loadParsedTable("table1"); }), "No tables loaded");
    EXPECT_EQ(errorMessageOf([&] { cds.parseAllTables(""); }), "Stream passed to ParseAllTables is empty");
    EXPECT_EQ(errorMessageOf([&] {
                  cds.loadFromSlHtmlTd({"//only a comment", ""});
              }),
              "no schema line for cdsTest");
    EXPECT_EQ(errorMessageOf([&] { cds.loadFromSlHtmlTd({" \t "}); }),
              "(k) could not create dataset cdsTest");
    EXPECT_EQ(errorMessageOf([&] { cds.loadFromSlHtmlTd({"n:text:MAX"}); }),
              "unknown fieldtype for nvarchar(MAX)");
    // autoinc is read from the schema line but has no loaded type, so the load fails.
    EXPECT_EQ(errorMessageOf([&] { cds.loadFromSlHtmlTd({"n:autoinc"}); }),
              "unknown field type in DataTypeToXMLString");
    EXPECT_EQ(errorMessageOf([&] {
                  // From a server error page the title text, entities undone, becomes the message.
                  cds.loadReplyTable("<html><title>Login failed for &quot;sa&quot;</title>"
                                     "<span><H1>Server Error in '/' Application.");
              }),
              "ASPX error: Login failed for \"sa\"");
    // A bgcolor other than aaaaff leaves its <tr> in place, so the check rejects the cleaned text
    // and quotes it.
    EXPECT_EQ(errorMessageOf([&] { cds.parseAllTables("[table1]\r\n<table><tr bgcolor=red><td>x</table>"); }),
              "parsing failed. elements table, tr, td still present. html=[table1]\r\n<tr bgcolor=red><td>x");
}

TEST_F(ReplyLoad, AFailedLoadLeavesNoRows) {
    // A schema load that fails leaves the table closed with no columns, even after a good load.
    cds.loadFromSlHtmlTd({"a:int", "1"});
    EXPECT_THROW(cds.loadFromSlHtmlTd({"a:int\tb:geometry", "1<td>2"}), Error);
    EXPECT_FALSE(table.isOpen());
    EXPECT_EQ(table.columnCount(), 0u);

    cds.loadFromSlHtmlTd({"a:int", "1"});
    EXPECT_THROW(cds.loadReplyTable(""), Error);
    EXPECT_FALSE(table.isOpen());

    // With a fixed month-day-year format the second date does not fit, so the load throws. The
    // table keeps its two columns but no rows, and it is not initialized.
    cds.setDateFormat(kDateFormatMonthDayYear);
    EXPECT_THROW(cds.loadFromSlTsvViaXml({"a:int\td:datetime", "1\t2/9/2010", "2\t2010-02-09"}), Error);
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.columnCount(), 2u);
    EXPECT_EQ(table.rowCount(), 0u);
    EXPECT_FALSE(cds.initialized());

    EXPECT_EQ(errorMessageOf([&] {
                  // A cell that is not an integer fails the load, and no row is kept.
                  cds.loadFromSlTsvViaXml({"a:int", "x1"});
              }),
              "\"x1\" is not a valid integer value for field \"a\"");
    EXPECT_EQ(table.rowCount(), 0u);
}

TEST_F(ReplyLoad, AnErrorShowsANulByteOfTheCellItQuotes) {
    EXPECT_EQ(errorMessageOf([&] {
                  // The explicit length 4 keeps both NUL bytes in the cell; the message shows each
                  // as \0.
                  cds.loadFromSlTsvViaXml({"a:int", std::string("1\0x\0", 4)});
              }),
              "\"1\\0x\\0\" is not a valid integer value for field \"a\"");
}

TEST_F(ReplyLoad, DoesNothingOnceTheRequestIsCancelled) {
    cds.loadFromSlHtmlTd({"a:int", "1"});
    // Once ActionCanceled is set, every load and parse below returns without touching the table,
    // even the empty reply that would otherwise throw.
    cds.ActionCanceled = true;
    cds.loadReplyTable(agentReply({oneRowTable(kExecutedOk)}), "table1");
    cds.loadReplyTable("");
    cds.parseAllTables(agentReply({oneRowTable(kExecutedOk)}));
    cds.loadParsedTable("table1");
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"a"}));
    EXPECT_EQ(table.rowCount(), 1u);
}

} // namespace
} // namespace tessix

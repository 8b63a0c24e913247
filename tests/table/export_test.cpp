/*
 * Checks each export path against exact expected bytes: ClientTable::exportToTsv files,
 * dataPacketXml text, and exportTableFile for both formats. It also checks the SQL type names
 * derived from columns and schema items, and the schema operations that rebuild, clear and reset a
 * table. Tables are filled either through ClientTable's loaders, which parse a schema line and
 * rows, or directly with Table::open and appendRow, so cells can hold values their column does not
 * expect.
 */
#include "table/client_table.h"
#include "table/data_packet.h"
#include "table/export_file.h"
#include "table/sql_types.h"
#include "table/tsv_export.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tessix {
namespace {

using K = FieldKind;
namespace fs = std::filesystem;

// Holds a folder under the temp directory whose name varies only with the process id, so every
// instance in one process points at the same folder; it is created on construction and removed
// with its contents on destruction.
class TemporaryFolder {
public:
    TemporaryFolder() : m_path(fs::temp_directory_path() / ("tessix_table_" + std::to_string(::getpid()))) {
        fs::create_directories(m_path);
    }
    ~TemporaryFolder() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

TEST(ExportToTsv, WritesTypedHeaderAndRowsWithItsOwnMarkers) {
    RecordingReporter reporter;
    ClientTable cds(reporter);
    cds.loadFromSlTsvViaXml({"id:int\tname:nvarchar:20\twhen:datetime\tprice:decimal:10:2\tok:bit\tratio:"
                             "float\tnote:ntext\tbig:bigint",
                             "1\tTab<tessix:tab>and<tessix:ln>line\t2010-02-09 "
                             "13:01:43.012\t12,50\t1\t0.25\tx<tessix:ln>y\t-9000000000",
                             "2\t\t\t\t\t\t\t"});
    TemporaryFolder folder;
    const fs::path file = folder / "export.tsv";
    { std::ofstream(file) << "old content"; }
    // The file was filled just before, so the check below shows that the export replaces an
    // existing file rather than appending to it.
    cds.exportToTsv(file.string());
    // Three leading bytes, then the header with renamed types (nvarchar:20 to string:20, decimal
    // to BCD, ntext to WideText), CRLF line ends and the load's markers written back as <tab> and
    // <ln>. "12,50" becomes 12.5 and bit 1 becomes True. In row 2 the empty datetime comes out as
    // the zero date 1899-12-30, while every other empty cell stays empty.
    EXPECT_EQ(readFileBytes(file),
              "\xEF\xBB\xBF"
              "id:Integer\tname:string:20\twhen:DateTime\tprice:BCD\tok:boolean\tratio:Float\tnote:"
              "WideText\tbig:LargeInt"
              "\r\n"
              "1\tTab<tab>and<ln>line\t2010-02-09 13:01:43.012\t12.5\tTrue\t0.25\tx<ln>y\t-9000000000\r\n"
              "2\t\t1899-12-30 00:00:00.000\t\t\t\t\t\r\n");
}

TEST(ExportToTsv, ShowsABoxWhenTheFileCannotBeDeleted) {
    RecordingReporter reporter;
    ClientTable cds(reporter);
    cds.initSchema("a:int");
    TemporaryFolder folder;
    const fs::path busy = folder / "busy.tsv";
    // A non-empty directory at the target path cannot be deleted, so the export reports and writes
    // nothing; the last check shows the directory is left in place.
    fs::create_directories(busy / "inside");
    cds.exportToTsv(busy.string());
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Error),
              (std::vector<std::string>{"File already exists, and could not be deleted"}));
    EXPECT_TRUE(fs::is_directory(busy / "inside"));
}

TEST(DataPacket, WritesTheFieldsAndEscapedRowsByteForByte) {
    RecordingReporter reporter;
    ClientTable cds(reporter);
    cds.loadFromSlHtmlTd(
        {"id:int<td>name:nvarchar:10<td>price:money<td>amount:smallmoney<td>when:datetime<td>"
         "ok:bit<td>memo:text:100<td>wmemo:ntext<td>bin:varbinary:8",
         "1<td>\xC3\x84\"&lt;a&b&gt;<tessix:ln>\xF0\x9F\x98\x80\t!<td>12.5<td>2,25<td>"
         "2010-02-09 13:01:43.012<td>True<td>m<td>w<td>System.Byte[]",
         "2<td><td><td><td><td><td><td><td>"});
    // nvarchar:10 gets WIDTH 20, money becomes fixed with 4 decimals and width 32, smallmoney
    // becomes r8 with SUBTYPE Money, and varbinary becomes a string.uni with no width. In the row,
    // quote, <, & and > become entities, while CR, LF, tab and non-ASCII text become numeric
    // references, the four-byte character as two. "2,25" is written as 2.25.
    EXPECT_EQ(dataPacketXml(cds.table()),
              "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"
              "<DATAPACKET Version=\"2.0\">\r\n"
              "  <METADATA>\r\n"
              "    <FIELDS>\r\n"
              "<FIELD attrname=\"id\" fieldtype=\"i4\" />\r\n"
              "<FIELD attrname=\"name\" fieldtype=\"string.uni\" WIDTH=\"20\"/>\r\n"
              "<FIELD attrname=\"price\" fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"32\"/>\r\n"
              "<FIELD attrname=\"amount\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>\r\n"
              "<FIELD attrname=\"when\" fieldtype=\"dateTime\" />\r\n"
              "<FIELD attrname=\"ok\" fieldtype=\"boolean\" />\r\n"
              "<FIELD attrname=\"memo\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>\r\n"
              "<FIELD attrname=\"wmemo\" fieldtype=\"bin.hex\" SUBTYPE=\"WideText\"/>\r\n"
              "<FIELD attrname=\"bin\" fieldtype=\"string.uni\" />\r\n"
              "    </FIELDS>\r\n"
              "  </METADATA>\r\n"
              "<ROWDATA>\r\n"
              "<ROW id=\"1\" name=\"&#196;&quot;&lt;a&amp;b&gt;&#013;&#010;&#55357;&#56832;&#009;!\" "
              "price=\"12.5\" "
              "amount=\"2.25\" when=\"20100209T13:01:43012\" ok=\"TRUE\" memo=\"m\" wmemo=\"w\" "
              "bin=\"System.Byte[]\" />\r\n"
              "<ROW id=\"2\" name=\"\" price=\"\" amount=\"\" when=\"\" ok=\"\" memo=\"\" wmemo=\"\" "
              "bin=\"\" />\r\n"
              "  </ROWDATA>\r\n"
              "</DATAPACKET>\r\n");
}

// Each column's cells are written by a writer chosen for its kind; a NULL, a cell of another type and a text
// longer than the writers' block must come out as the general rules say, in the file as in the text.
TEST(ExportToTsv, CellsOfEveryKindOfTheirOwnOrAnotherTypeAndATextLongerThanABlock) {
    Table table;
    table.open({{"d", K::DateTime},
                {"t", K::Time},
                {"n", K::Integer},
                {"b", K::LargeInt},
                {"f", K::Float},
                {"m", K::Bcd, 0, 32, 4},
                {"ok", K::Boolean},
                {"s", K::WideString, 5},
                {"memo", K::WideMemo}});
    const std::string longText = std::string(300000, 'x') + "\r\n" + std::string(5, 'y');
    // Nine default Values act as NULL: the TSV writes the zero date and zero time for d and t and
    // nothing elsewhere, while the XML leaves every attribute empty.
    table.appendRow(std::vector<Value>(9));
    // Each value sits one column along from the kind it fits, so the writers fall back per value.
    // DateTimeCell{1.75} in the Time column gives 18:00:00.000 (0.75 of a day) in the TSV and
    // 18991231T18:00:00000 (day 1 after 1899-12-30) in the XML. The text "x" in the DateTime
    // column gives the zero date in the TSV but "x" in the XML.
    table.appendRow({std::string("x"), DateTimeCell{1.75}, std::string("a\tb"), 1e21, std::int64_t(INT64_MIN),
                     true, *Decimal::parse("-0.0001"), DateTimeCell{36526}, std::int32_t(7)});
    // Matching types at their limits: DateTimeCell{36526.5} is 36526 days after 1899-12-30 plus
    // half a day, so 2000-01-01 12:00:00.000, and the 31-digit decimal keeps every digit.
    table.appendRow({DateTimeCell{36526.5}, DateTimeCell{0.25}, std::int32_t(INT32_MIN),
                     std::int64_t(INT64_MAX), 1e-7, *Decimal::parse("12345678901234567890123456.7891"), false,
                     std::string("\xC3\xA4<>\"&"), longText});
    // The CRLF pair of the long text becomes one <ln> marker in the TSV but two numeric references
    // in the XML.
    const std::string longTsv = std::string(300000, 'x') + "<ln>yyyyy";
    const std::string longXml = std::string(300000, 'x') + "&#013;&#010;yyyyy";
    const std::string tsvRows =
        "1899-12-30 00:00:00.000\t00:00:00.000\t\t\t\t\t\t\t\r\n"
        "1899-12-30 00:00:00.000\t18:00:00.000\ta<tab>b\t1e+21\t-9223372036854775808\tTrue\t-0.0001\t\t7\r\n"
        "2000-01-01 12:00:00.000\t06:00:00.000\t-2147483648\t9223372036854775807\t1e-07\t"
        "12345678901234567890123456.7891\tFalse\t\xC3\xA4<>\"&\t" +
        longTsv + "\r\n";
    // DateTimeCell{36526} in the WideString column is written as a date here, while the TSV row
    // leaves that cell empty.
    const std::string xmlRows =
        "<ROW d=\"\" t=\"\" n=\"\" b=\"\" f=\"\" m=\"\" ok=\"\" s=\"\" memo=\"\" />\r\n"
        "<ROW d=\"x\" t=\"18991231T18:00:00000\" n=\"a&#009;b\" b=\"1e+21\" f=\"-9223372036854775808\" "
        "m=\"TRUE\" "
        "ok=\"-0.0001\" s=\"20000101T00:00:00000\" memo=\"7\" />\r\n"
        "<ROW d=\"20000101T12:00:00000\" t=\"18991230T06:00:00000\" n=\"-2147483648\" "
        "b=\"9223372036854775807\" "
        "f=\"1e-07\" m=\"12345678901234567890123456.7891\" ok=\"FALSE\" s=\"&#228;&lt;&gt;&quot;&amp;\" "
        "memo=\"" +
        longXml + "\" />\r\n";

    const std::string tsv = tsvExportText(table);
    EXPECT_EQ(tsv.substr(tsv.find("\r\n") + 2), tsvRows);
    const std::string xml = dataPacketXml(table);
    const std::string rowData = "<ROWDATA>\r\n";
    EXPECT_EQ(xml.substr(xml.find(rowData) + rowData.size()), xmlRows + "  </ROWDATA>\r\n</DATAPACKET>\r\n");

    TemporaryFolder folder;
    SilentReporter reporter;
    // The TSV file is the text with kUtf8ByteOrderMark in front, while the XML file holds exactly
    // the text; readFileBytes reads whatever exportTableFile returns for the written file.
    EXPECT_EQ(
        readFileBytes(exportTableFile(table, ExportFormat::Tsv, (folder / "t.tsv").string(), {}, reporter)),
        std::string(kUtf8ByteOrderMark) + tsv);
    EXPECT_EQ(
        readFileBytes(exportTableFile(table, ExportFormat::Xml, (folder / "t.xml").string(), {}, reporter)),
        xml);
}

TEST(SchemaOperations, RebuildTheTableFromItsOwnSchemaLine) {
    RecordingReporter reporter;
    ClientTable cds(reporter);
    // initSchema opens an empty table; the line generated back uses the export type names, such as
    // BCD for money and Text for text.
    cds.initSchema("a:int\tb:nvarchar:5\tc:money\td:text");
    EXPECT_TRUE(cds.table().isOpen());
    EXPECT_EQ(cds.table().rowCount(), 0u);
    EXPECT_EQ(cds.generateLineFromSchemaTsv(), "a:Integer\tb:string:5\tc:BCD\td:Text");

    cds.loadFromStringTsvViaXml("a:int\tb:nvarchar:5\n1\tx\n2\ty");
    // clearTableData drops the rows but keeps the schema of the latest load, so the generated line
    // now has only a and b.
    cds.clearTableData();
    EXPECT_EQ(cds.generateLineFromSchemaTsv(), "a:Integer\tb:string:5");
    EXPECT_EQ(cds.table().rowCount(), 0u);

    cds.loadFromStringTsvViaXml("a:int\n1\n2");
    cds.deleteAll();
    EXPECT_TRUE(cds.table().isOpen());
    EXPECT_EQ(cds.table().rowCount(), 0u);
    // deleteAll leaves the emptied table open, whereas resetDataSet closes it, after which the
    // generated line is empty.
    cds.resetDataSet();
    EXPECT_FALSE(cds.table().isOpen());
    EXPECT_EQ(cds.generateLineFromSchemaTsv(), "");
}

TEST(SqlColumnType, GivesCreateTableTypesServerAccepts) {
    // String columns ask for width + 1 (50 gives 51) and switch to MAX from 8000. Wide ones ask
    // for (width + 1) * 2 (50 gives 102) and use MAX at 2000 or at width 0. Memo kinds ignore
    // their width.
    const std::pair<Column, const char*> cases[] = {
        {{"c", K::String, 50}, "varchar(51)"},
        {{"c", K::String, 7999}, "varchar(8000)"},
        {{"c", K::String, 8000}, "varchar(MAX)"},
        {{"c", K::WideString, 50}, "nvarchar(102)"},
        {{"c", K::WideString, 2000}, "nvarchar(MAX)"},
        {{"c", K::WideString, 0}, "nvarchar(MAX)"},
        {{"c", K::Bcd, 0, 32, 4}, "decimal(32,4)"},
        {{"c", K::Memo, 2000}, "text"},
        {{"c", K::WideMemo, 2000}, "ntext"},
        {{"c", K::Integer}, "int"},
        {{"c", K::LargeInt}, "bigint"},
        {{"c", K::Currency}, "money"},
        {{"c", K::DateTime}, "datetime"},
        {{"c", K::Boolean}, "bit"},
    };
    for (const auto& [column, expected] : cases)
        EXPECT_EQ(sqlColumnType(column), expected);
    // A kind with no SQL type, such as Word, throws Error instead of returning text.
    EXPECT_THROW(sqlColumnType({"c", K::Word}), Error);
}

TEST(SchemaItemSqlType, SizesCharacterAndDecimalTypes) {
    // The type and sizes come from the item: decimal and numeric take two sizes, int drops its
    // size and the type's case is kept. Later flags such as REQ, PK or DEF= are ignored, and an
    // item with no type gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"name:nvarchar:50:REQ", "nvarchar(50)"},
        {"price:decimal:18:2", "decimal(18,2)"},
        {"id:int:4:REQ:IDENT:PK", "int"},
        {"c:CHAR:10", "CHAR(10)"},
        {"n:varchar:MAX", "varchar(MAX)"},
        {"x", ""},
        {"d:numeric:10:0:DEF=((0))", "numeric(10,0)"},
    };
    for (auto [item, expected] : cases)
        EXPECT_EQ(schemaItemSqlType(item), expected) << item;
}

} // namespace
} // namespace tessix

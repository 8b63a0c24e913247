/*
 * Checks loading import sources into a ClientTable: TSV files with options for schema, first line,
 * sample size and date format, typed file names with date variables, and saved XML data packets.
 * SourceFixture shares one ClientTable, reporting to a RecordingReporter, across a test's loads,
 * so each load replaces what the previous one held.
 */
#include "import/tsv_source.h"
#include "table/client_table.h"
#include "table/data_packet.h"
#include "util/error_of.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

std::string numberedLines(int rows) {
    // A schema line followed by rows numbered from 1, so a file of n rows has n + 1 lines.
    std::string text = "id:int\tname:nvarchar:20\r\n";
    for (int i = 1; i <= rows; ++i)
        text += std::to_string(i) + "\tn" + std::to_string(i) + "\r\n";
    return text;
}

struct SourceFixture : ::testing::Test {
    test::TempFolder folder;
    RecordingReporter reporter;
    ClientTable source{reporter};
};

TEST_F(SourceFixture, TsvOptionsReachTheReader) {
    const std::string file = folder.write("rows.tsv", numberedLines(1000));
    TsvSourceOptions options;
    loadTsvSource(source, file, options, false);
    EXPECT_EQ(source.table().rowCount(), 1000u);

    // A sample: the lines of the first read, at most 100 of them with the schema line.
    options.loadEntireFile = false;
    loadTsvSource(source, file, options, false);
    // The sample is 100 lines including the schema line, which leaves 99 rows, and an info message
    // announces it.
    EXPECT_EQ(source.table().rowCount(), 99u);
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Info),
              std::vector<std::string>{"Loading 100 first rows"});

    // With the last argument true only the columns are loaded, and no rows.
    loadTsvSource(source, file, options, true);
    EXPECT_EQ(source.table().columnCount(), 2u);
    EXPECT_EQ(source.table().rowCount(), 0u);

    options.schema = SourceSchema::Automatic;
    options.ignoreFirstLine = true;
    // The skipped first line is not read as data, and the automatic schema names the third column
    // field3 with width 255.
    loadTsvSource(source, folder.write("auto.tsv", "skip me\r\na\tb\tc\r\n"), options, false);
    EXPECT_EQ(source.table().columns()[2].name, "field3");
    EXPECT_EQ(source.table().columns()[2].width, 255);
}

TEST_F(SourceFixture, CustomSchemaAndDateFormat) {
    TsvSourceOptions options;
    options.schema = SourceSchema::Custom;
    options.customSchema = "born:datetime,name:nvarchar:10";
    options.dateFormat = kDateFormatDayMonthYear;
    // The day-month-year format reads 07/03/24 as 7 March 2024, and days holds the encoded date
    // and time.
    loadTsvSource(source, folder.write("dates.tsv", "07/03/24 10:30\tx\r\n"), options, false);
    ASSERT_EQ(source.table().rowCount(), 1u);
    EXPECT_EQ(std::get<DateTimeCell>(source.table().value(0, 0)).days,
              *encodeDateTime({2024, 3, 7, 10, 30, 0, 0}));
}

TEST_F(SourceFixture, TypedTsvNameGetsItsDateAndNeedsItsExtension) {
    const DateValue when = *encodeDateTime({2024, 3, 7, 0, 0, 0, 0});
    EXPECT_EQ(tsvSourceFileName("/in/orders_[yyyy][mm][dd].tsv", when), "/in/orders_20240307.tsv");
    EXPECT_EQ(test::errorOf([&] { tsvSourceFileName("/in/orders_[yyyy].csv", when); }),
              "File does not have a .TSV extension");
}

TEST_F(SourceFixture, XmlPacketFile) {
    Table table;
    table.open({{"id", FieldKind::Integer}, {"name", FieldKind::WideString, 20}});
    table.appendRow({Value(std::int32_t(5)), Value(std::string("five"))});
    loadXmlSource(source, folder.write("saved.CDS", dataPacketXml(table)));
    ASSERT_EQ(source.table().rowCount(), 1u);
    // The packet's columns come back as a tab-separated schema line, with the width after the
    // string kind.
    EXPECT_EQ(source.schemaLine(), "id:Integer\tname:string:20");
    EXPECT_EQ(test::errorOf([&] { loadXmlSource(source, folder.write("saved.txt", "")); }),
              "File does not have a .CDS or .XML extension");
    // Malformed XML is reported with the parser's message after the fixed prefix.
    EXPECT_EQ(
        test::errorOf([&] { loadXmlSource(source, folder.write("broken.xml", "<DATAPACKET><METADATA>")); }),
        "Not an XML data packet: Start-end tags mismatch");
}

} // namespace
} // namespace tessix

/*
 * Checks writing SQL files of insert into statements from a TSV file, from a Table and from an XML
 * data packet. The fixture's target describes an orders table keyed on id in a chosen dialect, and
 * outputPath names a file in a temporary folder. runInSqlite recreates the orders table in a real
 * SQLite file, runs a written script in it and reads the rows back ordered by id. The TSV tests
 * write the same rows in UTF-8, UTF-16LE and Windows-1252 through small read buffers, so the
 * result must not depend on the encoding or on where reads split the file.
 */
#include "import/insert_into_files.h"
#include "import/open_descriptors.h"
#include "import/sqlite_runner.h"
#include "table/data_packet.h"
#include "util/error_of.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_codec.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// These columns match tsvText's schema line, and runInSqlite drops and recreates the table before
// each script so each run sees only that script's rows.
constexpr const char* kCreateOrders =
    "create table orders (id integer, name text, amount real, born datetime)";

// A TSV text of `rows` rows whose names hold quotes, characters beyond ASCII that Windows-1252 also has, and
// the text that separates statements.
std::string tsvText(int rows) {
    std::string text = "id:int\tname:nvarchar:50\tamount:float\tborn:datetime\r\n";
    for (int i = 1; i <= rows; ++i) {
        // Names cycle through three texts: i = 1 gives "Zoë € 1", i = 2 gives "a --new command 2"
        // and i = 3 gives "O'Brien 3".
        const std::string name = i % 3 == 0 ? "O'Brien " : i % 3 == 1 ? "Zoë € " : "a --new command ";
        text += std::to_string(i) + "\t" + name + std::to_string(i) + "\t" + std::to_string(i) +
                ",5\t2024-03-07 10:00:0" + std::to_string(i % 10) + "\r\n";
    }
    return text;
}

// tsvText as a UTF-8 file, with the byte-order mark that tells the line reader so.
std::string utf8Tsv(int rows) {
    return std::string(kUtf8ByteOrderMark) + tsvText(rows);
}

Rows expectedRows(int rows) {
    Rows expected;
    for (int i = 1; i <= rows; ++i) {
        // Mirrors tsvText as SQLite reads it back, where the comma amount becomes 12.5 and the
        // time gains .000 milliseconds.
        const std::string name = i % 3 == 0 ? "O'Brien " : i % 3 == 1 ? "Zoë € " : "a --new command ";
        expected.push_back({std::to_string(i), name + std::to_string(i), std::to_string(i) + ".5",
                            "2024-03-07 10:00:0" + std::to_string(i % 10) + ".000"});
    }
    return expected;
}

struct InsertIntoFixture : ::testing::Test {
    test::TempFolder folder;
    RecordingReporter reporter;
    Texts progress;
    // Collects every progress text so tests can check how many reports came and what the last one
    // said.
    ProgressText onProgress = [this](const std::string& text) { progress.push_back(text); };

    EditTarget target(SqlDialect dialect = SqlDialect::Sqlite) {
        EditTarget orders;
        orders.tableName = "orders";
        orders.primaryKey = {"id"};
        orders.dialect = dialect;
        return orders;
    }
    // Every write in a test uses this same output name, and NeverOverwritesAnEarlierFile shows
    // that a second write still gets its own file.
    std::string outputPath() const { return insertIntoFileName(folder.path().string(), "[orders]", 1.5); }
    Rows runInSqlite(const std::string& script) {
        test::SqliteFile database((folder.path() / "check.sqlite").string());
        database.exec("drop table if exists orders");
        database.exec(kCreateOrders);
        database.runScriptFile(script);
        return database.rows("select id, name, amount, born from orders order by id");
    }
};

TEST(InsertIntoFileName, TimeStampedInTheFolderAndKeptThere) {
    const DateValue when = *encodeDateTime({2024, 1, 31, 14, 25, 1, 42});
    // The stamp is yyyymmdd_hhmmss followed by three-digit milliseconds, and a slash in the table
    // name becomes an underscore so the file stays in the folder.
    EXPECT_EQ(insertIntoFileName("/p", "[orders]", when), "/p/insert_into [orders]_20240131_142501_042.sql");
    EXPECT_EQ(insertIntoFileName("/p/", "[Muffin/Bread]", when),
              "/p/insert_into [Muffin_Bread]_20240131_142501_042.sql");
}

struct EncodedTsv {
    const char* name;
    std::string bytes;
};

TEST_F(InsertIntoFixture, TsvInEveryEncodingInsertsItsRowsPieceByPiece) {
    const std::string text = tsvText(40);
    const EncodedTsv files[] = {
        {"utf8.tsv", utf8Tsv(40)},
        {"utf16.tsv", "\xFF\xFE" + utf8ToUtf16le(text)},
        {"cp1252.tsv", utf8ToAnsi(text)},
    };
    for (const EncodedTsv& file : files) {
        progress.clear();
        const std::string tsv = folder.write(file.name, file.bytes);
        // A small buffer cuts the file into many reads; each gets the schema line in front.
        const InsertIntoFile written =
            writeInsertIntoFromTsv(tsv, {}, target(), false, outputPath(), reporter, onProgress, 256);
        // The header plus 40 rows gives 40 statements, and the last progress text counts all 41
        // lines.
        EXPECT_EQ(written.statements, 40u) << file.name;
        EXPECT_GT(progress.size(), 3u) << file.name;
        EXPECT_EQ(progress.back(), "processed 41 lines") << file.name;
        EXPECT_EQ(runInSqlite(written.file), expectedRows(40)) << file.name;
    }
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(InsertIntoFixture, ShortLinesInManyReadsShowOneBox) {
    std::string text = "id:int\tname:nvarchar:50\r\n";
    for (int i = 1; i <= 60; ++i)
        text += i % 5 == 0 ? std::to_string(i) + "\r\n" : std::to_string(i) + "\tn\r\n";
    const std::string tsv = folder.write("short.tsv", text);
    const InsertIntoFile written =
        writeInsertIntoFromTsv(tsv, {}, target(), false, outputPath(), reporter, {}, 64);
    EXPECT_EQ(written.statements, 48u);
    const Texts boxes = reporter.texts(RecordingReporter::Kind::Error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with("Fields in header <> fields in data line\r\n")) << boxes[0];
}

TEST_F(InsertIntoFixture, NeverOverwritesAnEarlierFile) {
    const std::string tsv = folder.write("a.tsv", utf8Tsv(2));
    const InsertIntoFile first = writeInsertIntoFromTsv(tsv, {}, target(), false, outputPath(), reporter, {});
    const InsertIntoFile second =
        writeInsertIntoFromTsv(tsv, {}, target(), false, outputPath(), reporter, {});
    // Both calls pass the same outputPath, yet the second gets a different file, and that file
    // holds only its own two rows.
    EXPECT_NE(first.file, second.file);
    EXPECT_EQ(runInSqlite(second.file), expectedRows(2));
}

TEST_F(InsertIntoFixture, SqlServerFileStartsWithTheIdentityInsert) {
    // The table name is taken from the file name after .txt_, and SQL Server brackets it as [order
    // lines].
    const std::string tsv = folder.write("export.txt_order lines.tsv", utf8Tsv(1));
    const InsertIntoFile written =
        writeInsertIntoFromTsv(tsv, {}, target(SqlDialect::SqlServer), true, outputPath(), reporter, {});
    const Texts lines = readTextFileLines(written.file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "set identity_insert [order lines] on");
    EXPECT_EQ(lines[1], "--new command");
    // For SQL Server the Unicode text gets an N prefix and the comma amount is written as 1.5.
    EXPECT_EQ(lines[2],
              "insert into [order lines] ([id], [name], [amount], [born]) select 1, N'Zoë € 1', 1.5, "
              "'2024-03-07 10:00:01.000'");
    // SQLite has no identity insert.
    const InsertIntoFile sqlite = writeInsertIntoFromTsv(tsv, {}, target(), true, outputPath(), reporter, {});
    EXPECT_EQ(readTextFileLines(sqlite.file).front(), "--new command");
}

TEST_F(InsertIntoFixture, CustomSchemaAndIgnoredFirstLine) {
    // The caption line is skipped, and the comma-separated custom schema names the two columns.
    const std::string tsv = folder.write("raw.tsv", "caption line\r\n7\tx\r\n8\ty\r\n");
    TsvSourceOptions options;
    options.ignoreFirstLine = true;
    options.schema = SourceSchema::Custom;
    options.customSchema = "id:int,name:nvarchar:10";
    const InsertIntoFile written =
        writeInsertIntoFromTsv(tsv, options, target(), false, outputPath(), reporter, {});
    EXPECT_EQ(written.statements, 2u);
    EXPECT_EQ(readTextFileLines(written.file).back(), "insert into [orders] ([id], [name]) select 8, 'y'");
}

TEST_F(InsertIntoFixture, Refusals) {
    const std::string tsv = folder.write("a.tsv", utf8Tsv(1));
    EditTarget nameless = target();
    nameless.tableName = " ";
    // A table name of only spaces counts as missing.
    EXPECT_EQ(
        test::errorOf([&] { writeInsertIntoFromTsv(tsv, {}, nameless, false, outputPath(), reporter, {}); }),
        "No destination table name");
    const std::string missing = (folder.path() / "missing.tsv").string();
    EXPECT_EQ(test::errorOf(
                  [&] { writeInsertIntoFromTsv(missing, {}, target(), false, outputPath(), reporter, {}); }),
              "Cannot open file \"" + missing + "\".");
    // A file that fails to parse leaves no output behind, and nothing open.
    const size_t descriptors = test::openDescriptorCount();
    const std::string bad = folder.write("bad.tsv", "id:nosuchtype\r\n1\r\n");
    EXPECT_NE(
        test::errorOf([&] { writeInsertIntoFromTsv(bad, {}, target(), false, outputPath(), reporter, {}); }),
        "(no error)");
    size_t sqlFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        sqlFiles += entry.path().extension() == ".sql";
    EXPECT_EQ(sqlFiles, 0u);
    EXPECT_EQ(test::openDescriptorCount(), descriptors);
}

// Each row holds id i, a name with an apostrophe, a null amount and the same fixed date.
Table ordersTable(int rows) {
    Table table;
    table.open({{"id", FieldKind::Integer},
                {"name", FieldKind::WideString, 50},
                {"amount", FieldKind::Float},
                {"born", FieldKind::DateTime}});
    for (int i = 1; i <= rows; ++i)
        table.appendRow({Value(std::int32_t(i)), Value(std::string("it's ") + std::to_string(i)), Value(),
                         Value(DateTimeCell{*encodeDateTime({2020, 1, 2, 3, 4, 5, 0})})});
    return table;
}

TEST_F(InsertIntoFixture, FromATableRowByRow) {
    EditTarget withoutKey = target();
    withoutKey.insertPrimaryKey = false;
    const InsertIntoFile written =
        writeInsertIntoFromTable(ordersTable(250), withoutKey, false, outputPath(), onProgress);
    EXPECT_EQ(written.statements, 250u);
    EXPECT_EQ(progress, (Texts{"processing record 100 of 250", "processing record 200 of 250"}));
    const Rows rows = runInSqlite(written.file);
    ASSERT_EQ(rows.size(), 250u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"NULL", "it's 1", "NULL", "2020-01-02 03:04:05.000"}));
}

TEST_F(InsertIntoFixture, FromAnXmlPacketAllAtOnce) {
    const std::string xml = folder.write("orders.xml", dataPacketXml(ordersTable(3)));
    // No progress callback is taken here, and the ids survive because this target keeps the key,
    // unlike the table test that turns insertPrimaryKey off.
    const InsertIntoFile written = writeInsertIntoFromXml(xml, target(), false, outputPath(), reporter);
    EXPECT_EQ(written.statements, 3u);
    const Rows rows = runInSqlite(written.file);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "it's 3", "NULL", "2020-01-02 03:04:05.000"}));
}

TEST(InsertIntoMessages, FinalTexts) {
    // Both messages put CR LF between their two lines.
    EXPECT_EQ(insertIntoSavedMessage(12, "/p/x.sql"),
              "12 \"insert into\" commands saved in /p/x.sql\r\nClick \"Batch Process\" to process the file");
    EXPECT_EQ(tableInsertIntoSavedMessage("/p/x.sql"),
              "insert into commands saved in /p/x.sql\r\nPress OK to locate the file in Windows Explorer");
}

} // namespace
} // namespace tessix

/*
 * Tests runImport from end to end. A TSV file, or a volume section, is read in pieces of readSize
 * bytes, and its columns are mapped to a destination supplied by a DestinationReader. The rows are
 * grouped into batches of rowsPerBatch rows, each split into statements of at most
 * rowsPerStatement rows, and every batch goes to a BatchExecutor. Most tests run the batches in a
 * real SQLite table whose check on price makes a chosen row fail. They cover progress, cancelling,
 * failures, bad lines, encodings and sources that cannot be read. Further tests cover
 * writeImportLogs and importRequestOfSettings.
 */
#include "import/import_log.h"
#include "import/import_run.h"
#include "import/import_task_request.h"
#include "import/import_tasks.h"
#include "import/open_descriptors.h"
#include "import/sqlite_runner.h"
#include "project/memory_property_host.h"
#include "table/client_table.h"
#include "util/error_of.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_codec.h"
#include "util/text_file.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// This text serves both as the TSV header line and as the destination's column schema.
constexpr const char* kItemsSchema = "id:int\tname:nvarchar:50\tprice:float";

// Runs each batch in a real SQLite database as the agent does: statement after statement, stopping at the
// first that fails with a message naming it. Keeps every batch text.
class SqliteExecutor : public BatchExecutor {
public:
    // Only a reference is held, so the database must outlive the executor. The fixture declares it
    // first.
    explicit SqliteExecutor(test::SqliteFile& database) : m_database(database) {}

    BatchReply execute(const std::string& batch) override {
        batches.push_back(batch);
        // The text before the first marker is empty and is skipped. After the first statement that
        // throws, no later statement of the batch runs.
        for (std::string_view piece : splitView(batch, "--new command\r\n")) {
            if (trimView(piece).empty())
                continue;
            try {
                m_database.exec(std::string(piece));
            } catch (const std::exception& error) {
                return {false, std::string("error: ") + error.what(), "reply with error"};
            }
        }
        return {true, {}, ""};
    }

    // Every batch text is kept, including those that failed.
    Texts batches;

private:
    test::SqliteFile& m_database;
};

// Statements of SQL Server are not run: each batch is kept and answered well.
class KeepingExecutor : public BatchExecutor {
public:
    BatchReply execute(const std::string& batch) override {
        batches.push_back(batch);
        // Each reply ends in CRLF, so the test can see how runImport joins replies.
        return {true, {}, "executed\r\n"};
    }
    Texts batches;
};

// A TSV text of the rows [1, rows], the row `bad` (if any) with a negative price.
std::string itemsTsv(int rows, int bad = 0) {
    // A bad of 0 marks no row, because ids start at 1. Otherwise each row's price equals its id.
    std::string text = std::string(kItemsSchema) + "\r\n";
    for (int i = 1; i <= rows; ++i)
        text += std::to_string(i) + "\titem " + std::to_string(i) + "\t" +
                (i == bad ? "-1" : std::to_string(i)) + "\r\n";
    return text;
}

struct ImportRunFixture : ::testing::Test {
    // The declaration order matters: the database path uses the folder, and the executor refers to
    // the database.
    test::TempFolder folder;
    test::SqliteFile database{(folder.path() / "shop.sqlite").string()};
    SqliteExecutor executor{database};
    RecordingReporter reporter;
    ImportRunSettings settings;
    std::vector<ImportProgress> progress;
    // Counts each call of the destination reader.
    int destinationReads = 0;

    ImportRunFixture() {
        database.exec(
            "create table items (id integer primary key, name text, price real check (price >= 0))");
        // The small sizes spread 100 rows over many reads and 15 batches, since 100 / 7 gives 14
        // full batches and 2 rows left over.
        settings.readSize = 128;
        settings.rowsPerBatch = 7;
        settings.rowsPerStatement = 3;
        settings.progress = [this](const ImportProgress& done) { progress.push_back(done); };
    }

    DestinationReader destination(SqlDialect dialect = SqlDialect::Sqlite) {
        // Each call builds a fresh ImportDestination for items with the key id, in the given
        // dialect.
        return [this, dialect]() -> std::optional<ImportDestination> {
            ClientTable columns(reporter);
            columns.initSchema(kItemsSchema);
            EditTarget target;
            target.tableName = "items";
            target.primaryKey = {"id"};
            target.dialect = dialect;
            ++destinationReads;
            return ImportDestination{target, columns.table()};
        };
    }
    ImportRequest tsvRequest(const std::string& text) {
        ImportRequest request;
        request.fileName = folder.write("items.tsv", text);
        request.tableName = "items";
        return request;
    }
    ImportOutcome run(ImportRequest& request) {
        return runImport(request, destination(), executor, reporter, settings);
    }
    // The count comes back as text, for example "100".
    std::string count() { return database.rows("select count(*) from items").at(0).at(0); }
};

TEST_F(ImportRunFixture, TsvOfManyReadsGoesInWholeInFullBatches) {
    ImportRequest request = tsvRequest(itemsTsv(100));
    const ImportOutcome outcome = run(request);
    EXPECT_EQ(outcome.status, ImportStatus::Done);
    EXPECT_EQ(outcome.rows, 100u);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(count(), "100");
    EXPECT_EQ(database.rows("select name, price from items where id = 77"), (Rows{{"item 77", "77.0"}}));
    // The reads cut rows at other places than the batches; batches stay full but for the last, each of
    // statements of three rows.
    ASSERT_EQ(executor.batches.size(), 15u);
    for (size_t i = 0; i + 1 < executor.batches.size(); ++i)
        EXPECT_EQ(splitView(executor.batches[i], "--new command").size(), 4u) << i;
    EXPECT_EQ(executor.batches[0],
              "--new command\r\ninsert into [items] ([id], [name], [price]) values (1, 'item 1', 1), "
              "(2, 'item 2', 2), (3, 'item 3', 3)\r\n"
              "--new command\r\ninsert into [items] ([id], [name], [price]) values (4, 'item 4', 4), "
              "(5, 'item 5', 5), (6, 'item 6', 6)\r\n"
              "--new command\r\ninsert into [items] ([id], [name], [price]) select 7, 'item 7', 7\r\n");
    // Progress: rows after every batch, bytes of the file read so far against its size.
    ASSERT_EQ(progress.size(), 15u);
    EXPECT_EQ(progress.back().rows, 100u);
    EXPECT_EQ(progress.back().totalRows, 0u);
    EXPECT_EQ(progress.back().totalBytes, std::filesystem::file_size(request.fileName));
    EXPECT_EQ(progress.back().bytes, progress.back().totalBytes);
    EXPECT_LT(progress.front().bytes, progress.back().bytes);
    // The empty mapping was filled by name.
    EXPECT_EQ(request.mapping.destinationFields(), (Texts{"id", "name", "price"}));
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(ImportRunFixture, AFailingRowInTheThirdReadStopsWithTheCountAndTheStatement) {
    // Reads of 128 bytes hold about seven rows: row 17 is in the third. Its statement of rows 15 to 17
    // fails whole; rows 15 to 21 go again one by one.
    ImportRequest request = tsvRequest(itemsTsv(60, 17));
    const size_t descriptors = test::openDescriptorCount();
    const ImportOutcome outcome = run(request);
    EXPECT_EQ(outcome.status, ImportStatus::Failed);
    // Batches 1 and 2 hold rows 1 to 14. The third batch of rows 15 to 21 fails and goes again as
    // 7 one-row statements, which is 8 pieces. Rows 15 and 16 go in before 17 fails. So there are
    // 4 batches and 2 replies, and the descriptor count shows the file was closed.
    EXPECT_EQ(outcome.rows, 16u);
    EXPECT_EQ(outcome.message,
              "Import stopped: 16 rows imported before the failing statement insert into [items] "
              "([id], [name], [price]) select 17, 'item 17', -1");
    EXPECT_EQ(count(), "16");
    EXPECT_EQ(outcome.replies, "reply with error\r\nreply with error");
    ASSERT_EQ(executor.batches.size(), 4u);
    EXPECT_EQ(splitView(executor.batches[3], "--new command").size(), 8u);
    EXPECT_EQ(test::openDescriptorCount(), descriptors);
}

TEST_F(ImportRunFixture, AFailureThatNamesNoStatementBlamesTheBatch) {
    struct Refusing : BatchExecutor {
        BatchReply execute(const std::string&) override { return {false, "Could not connect", ""}; }
    } refusing;
    ImportRequest request = tsvRequest(itemsTsv(3));
    const ImportOutcome outcome = runImport(request, destination(), refusing, reporter, settings);
    EXPECT_EQ(outcome.status, ImportStatus::Failed);
    // An executor failure whose message names no statement is blamed on the batch.
    EXPECT_EQ(outcome.message, "Import stopped: 0 rows imported before the failing batch");
}

TEST_F(ImportRunFixture, ACancelStopsBetweenBatches) {
    std::atomic<bool> cancel{false};
    settings.cancel = &cancel;
    // The flag is raised once 14 rows, two batches, are in. It is checked between batches, so the
    // run stops at exactly 14.
    settings.progress = [&cancel](const ImportProgress& done) { cancel = done.rows >= 14; };
    ImportRequest request = tsvRequest(itemsTsv(100));
    const ImportOutcome outcome = run(request);
    EXPECT_EQ(outcome.status, ImportStatus::Cancelled);
    EXPECT_EQ(outcome.rows, 14u);
    EXPECT_EQ(outcome.message, "Import stopped: 14 rows imported");
    EXPECT_EQ(count(), "14");
}

TEST_F(ImportRunFixture, UpdateWritesOverTheRowsOfTheKey) {
    database.exec("insert into items values (1, 'one', 1), (2, 'two', 2), (3, 'three', 3)");
    // The file holds rows 3 and 1 only. Those rows are overwritten by their key, row 2 is left
    // alone, and rows counts the 2 updated rows.
    ImportRequest request = tsvRequest(std::string(kItemsSchema) + "\r\n3\tTHREE\t30\r\n1\tONE\t10\r\n");
    request.update = true;
    const ImportOutcome outcome = run(request);
    EXPECT_EQ(outcome.status, ImportStatus::Done);
    EXPECT_EQ(outcome.rows, 2u);
    EXPECT_EQ(database.rows("select * from items order by id"),
              (Rows{{"1", "ONE", "10.0"}, {"2", "two", "2.0"}, {"3", "THREE", "30.0"}}));
}

TEST_F(ImportRunFixture, AnUpdateNeedsAKey) {
    ImportRequest request = tsvRequest(itemsTsv(1));
    request.update = true;
    // An update with no key in the request and an empty found key throws. request.key, when set,
    // gives the key; once it is reset, the second argument does.
    EXPECT_EQ(test::errorOf([&] { importTarget(request, "", SqlDialect::Sqlite); }),
              "No primary key found in destination table: items");
    request.key = "id";
    EXPECT_EQ(importTarget(request, "", SqlDialect::Sqlite).primaryKey, Texts{"id"});
    request.key.reset();
    EXPECT_EQ(importTarget(request, "name", SqlDialect::Sqlite).primaryKey, Texts{"name"});
}

TEST_F(ImportRunFixture, IdentityInsertFramesEveryBatchOnSqlServerOnly) {
    KeepingExecutor keeping;
    // With 2 rows per batch, 3 rows give 2 batches. The SqlServer text values take the N'...'
    // form, and every batch is framed by identity_insert on and off.
    settings.rowsPerBatch = 2;
    ImportRequest request = tsvRequest(itemsTsv(3));
    request.identityInsert = true;
    const ImportOutcome outcome =
        runImport(request, destination(SqlDialect::SqlServer), keeping, reporter, settings);
    EXPECT_EQ(outcome.rows, 3u);
    ASSERT_EQ(keeping.batches.size(), 2u);
    EXPECT_EQ(keeping.batches[1],
              "--new command\r\nset identity_insert [items] on\r\n"
              "--new command\r\ninsert into [items] ([id], [name], [price]) select 3, N'item 3', 3\r\n"
              "--new command\r\nset identity_insert [items] off\r\n");
    EXPECT_EQ(outcome.replies, "executed\r\nexecuted\r\n");

    // SQLite writes an integer primary key without it.
    KeepingExecutor sqlite;
    ImportRequest again = tsvRequest(itemsTsv(1));
    again.identityInsert = true;
    // On Sqlite the identityInsert flag adds no framing. The single row makes a single batch.
    runImport(again, destination(), sqlite, reporter, settings);
    EXPECT_EQ(sqlite.batches, Texts{"--new command\r\ninsert into [items] ([id], [name], [price]) select 1, "
                                    "'item 1', 1\r\n"});
}

TEST_F(ImportRunFixture, ABadLineInALaterReadStopsTheRunAfterTheRowsBeforeIt) {
    std::string text = itemsTsv(40);
    text += "41\tshort\r\n";
    ImportRequest request = tsvRequest(text);
    settings.readSize = 4096;
    settings.rowsPerBatch = 500;
    // The first read holds every row; a smaller second file shows the stop after rows went in.
    const ImportOutcome whole = run(request);
    EXPECT_EQ(whole.status, ImportStatus::Failed);
    EXPECT_EQ(whole.rows, 0u);
    EXPECT_EQ(count(), "0");

    settings.readSize = 128;
    settings.rowsPerBatch = 7;
    const ImportOutcome pieces = run(request);
    EXPECT_EQ(pieces.status, ImportStatus::Failed);
    EXPECT_EQ(pieces.message, "Import stopped: " + std::to_string(pieces.rows) + " rows imported");
    EXPECT_GT(pieces.rows, 0u);
    EXPECT_EQ(count(), std::to_string(pieces.rows));
    const Texts boxes = reporter.texts(RecordingReporter::Kind::Error);
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes[0].starts_with("Fields in header <> fields in data line")) << boxes[0];
}

TEST_F(ImportRunFixture, SourcesThatCannotBeReadThrowAndLeaveNothingOpen) {
    const size_t descriptors = test::openDescriptorCount();
    // Three cases are tried in turn: a missing file, a volume source with no volumeSection, and a
    // section holding only a comment. None leaks a descriptor, adds a row or reads the
    // destination.
    ImportRequest missing;
    missing.fileName = (folder.path() / "missing.tsv").string();
    missing.tableName = "items";
    EXPECT_EQ(test::errorOf([&] { run(missing); }), "Cannot open file \"" + missing.fileName + "\".");
    ImportRequest volume = missing;
    volume.kind = ImportSourceKind::Volume;
    volume.sourceTable = "items";
    EXPECT_EQ(test::errorOf([&] { run(volume); }), "Volume sources cannot be read here");
    settings.volumeSection = [](const std::string&, const std::string&) { return Texts{"// comment"}; };
    EXPECT_EQ(test::errorOf([&] { run(volume); }), "Table items not found in " + volume.fileName);
    EXPECT_EQ(test::openDescriptorCount(), descriptors);
    EXPECT_EQ(count(), "0");
    // The destination is read only once the source could be.
    EXPECT_EQ(destinationReads, 0);
}

TEST_F(ImportRunFixture, EveryEncodingOfTheLineReadersAndUtf8WithoutMark) {
    // The same two names are used in plain UTF-8, in UTF-8 with the mark, and in UTF-16LE behind
    // its mark. A single-byte encoded file holds the first row only.
    const std::string text = std::string(kItemsSchema) + "\r\n1\tZürich €\t1\r\n2\tŁódź\t2\r\n";
    const std::string cp1252 = std::string(kItemsSchema) + "\r\n1\tZ\xFCrich \x80\t1\r\n";
    const std::vector<std::pair<std::string, Rows>> files = {
        {text, {{"Zürich €"}, {"Łódź"}}},
        {std::string(kUtf8ByteOrderMark) + text, {{"Zürich €"}, {"Łódź"}}},
        {"\xFF\xFE" + utf8ToUtf16le(text), {{"Zürich €"}, {"Łódź"}}},
        {cp1252, {{"Zürich €"}}},
    };
    for (const auto& [bytes, names] : files) {
        // The table is emptied before each file because every file repeats the ids, which are the
        // primary key.
        database.exec("delete from items");
        ImportRequest request = tsvRequest(bytes);
        EXPECT_EQ(run(request).status, ImportStatus::Done);
        EXPECT_EQ(database.rows("select name from items order by id"), names);
    }
}

TEST_F(ImportRunFixture, AVolumeSectionIsImportedByItsPairs) {
    // The section's line starting with "//" is skipped. Only code and label are mapped, so price
    // stays NULL.
    settings.volumeSection = [](const std::string&, const std::string& table) {
        return table == "stock" ? Texts{"code:int\tlabel:nvarchar:20", "// rows", "5\tfive", "6\tsix"}
                                : Texts{};
    };
    ImportRequest request;
    request.kind = ImportSourceKind::Volume;
    request.fileName = "backup.wxt";
    request.sourceTable = "stock";
    request.mapping.setLists({"code", "label"}, {"id", "name"});
    const ImportOutcome outcome = run(request);
    EXPECT_EQ(outcome.rows, 2u);
    EXPECT_EQ(database.rows("select * from items order by id"),
              (Rows{{"5", "five", "NULL"}, {"6", "six", "NULL"}}));
}

TEST_F(ImportRunFixture, PairsThatNameNoColumnStopBeforeAnyRow) {
    ImportRequest request = tsvRequest(itemsTsv(20));
    // colour is not in the TSV header, so the run fails with a notice before any row goes in.
    request.mapping.setLists({"id", "colour"}, {"id", "name"});
    const ImportOutcome outcome = run(request);
    EXPECT_EQ(outcome.status, ImportStatus::Failed);
    EXPECT_EQ(outcome.rows, 0u);
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Notice), Texts{"could not find source field: colour"});
    EXPECT_EQ(count(), "0");
}

TEST(ImportLogs, AppendTheRunToTheLogAndWriteTheReplyAsHtml) {
    test::TempFolder folder;
    const DateValue when = *encodeDateTime({2026, 12, 13, 20, 5, 9, 0});
    // Every entry is appended to the log as CRLF, the time stamp, ": " and the path, then the
    // reply and a final CRLF. The mark appears once, at the start of the file.
    writeImportLogs(folder.path().string(), "/p/daily.import.ini", "executing line 1\r\nok\r\n", when);
    // Adding 1 to the DateValue moves the stamp on by one day.
    writeImportLogs(folder.path().string(), "/data/feed.tsv", "second", when + 1);
    // A reply that is only whitespace adds nothing to the log and leaves the html as it was.
    writeImportLogs(folder.path().string(), "/data/feed.tsv", " \r\n", when + 2);
    EXPECT_EQ(readFileBytes(folder.path() / "MssqlImportResults.log"),
              "\xEF\xBB\xBF\r\n2026-12-13 20:05:09: /p/daily.import.ini\r\nexecuting line 1\r\nok\r\n\r\n"
              "\r\n2026-12-14 20:05:09: /data/feed.tsv\r\nsecond\r\n");
    EXPECT_EQ(readTextFile(folder.path() / "MssqlImportResults.html"), "second");
    // In the html, CRLF becomes "<br>\n", a lone CR becomes "<br>" and a lone LF is kept.
    writeImportLogs(folder.path().string(), "x", "a\r\nb\rc\n", when);
    EXPECT_EQ(readFileBytes(folder.path() / "MssqlImportResults.html"), "\xEF\xBB\xBF"
                                                                        "a<br>\nb<br>c\n");

    // The buffer's changes keep their own pair of files.
    writeImportLogs(folder.path().string(), "", "delta", when, kDeltaImportLogFiles);
    EXPECT_EQ(readFileBytes(folder.path() / "ImportResults.log"),
              "\xEF\xBB\xBF\r\n2026-12-13 20:05:09: \r\ndelta\r\n");
    EXPECT_EQ(readTextFile(folder.path() / "ImportResults.html"), "delta");
    EXPECT_EQ(readTextFile(folder.path() / "MssqlImportResults.html"), "a<br>\nb<br>c\n");
}

TEST(ImportRequestOfSettings, TheFirstFilledFileBoxIsTheSource) {
    struct Case {
        Texts boxes; // edTSVFile, edXMLFile, edMDBFile, edWXTFile
        ImportSourceKind kind;
        std::string file;
        std::string table;
    };
    // The boxes are taken in the order TSV, XML, MDB, WXT, and a box holding only spaces counts as
    // empty. "[yyyy]" is replaced by the year of now. Only MDB and WXT sources take their table
    // box.
    const std::vector<Case> cases = {
        {{"/d/a_[yyyy].tsv", "/d/b.xml", "/d/c.mdb", "/d/d.wxt"}, ImportSourceKind::Tsv, "/d/a_2026.tsv", ""},
        {{" ", "/d/b.xml", "/d/c.mdb", "/d/d.wxt"}, ImportSourceKind::Xml, "/d/b.xml", ""},
        {{"", "", "/d/c.mdb", "/d/d.wxt"}, ImportSourceKind::Access, "/d/c.mdb", "Fruit"},
        {{"", "", "", "/d/d.wxt"}, ImportSourceKind::Volume, "/d/d.wxt", "orders"},
    };
    const DateValue now = *encodeDateTime({2026, 12, 13, 20, 5, 9, 0});
    for (const Case& c : cases) {
        MemoryPropertyHost window;
        declareImportTaskComponents(window);
        setNewImportTaskDefaults(window);
        window.setText("edTSVFile", c.boxes[0]);
        window.setText("edXMLFile", c.boxes[1]);
        window.setText("edMDBFile", c.boxes[2]);
        window.setText("edWXTFile", c.boxes[3]);
        window.setText("edMDB_Table", "Fruit");
        window.setText("edWXT_Table", "orders");
        window.setText("edDestinationTableName", "items");
        window.setChecked("cbIdentityInsert", true);
        const ImportRequest request = importRequestOfSettings(window, now);
        EXPECT_EQ(request.kind, c.kind) << c.file;
        EXPECT_EQ(request.fileName, c.file);
        EXPECT_EQ(request.sourceTable, c.table);
        EXPECT_TRUE(request.identityInsert);
        // Under the new-task defaults, insertPrimaryKey is true and no key is set.
        EXPECT_TRUE(request.insertPrimaryKey);
        EXPECT_FALSE(request.key);
    }
    MemoryPropertyHost empty;
    declareImportTaskComponents(empty);
    // Without the defaults and with every box empty, the request is refused. A TSV box with any
    // other extension is refused too.
    EXPECT_EQ(test::errorOf([&] { importRequestOfSettings(empty, now); }), "No source file");
    empty.setText("edTSVFile", "/d/a.txt");
    EXPECT_EQ(test::errorOf([&] { importRequestOfSettings(empty, now); }),
              "File does not have a .TSV extension");
}

} // namespace
} // namespace tessix

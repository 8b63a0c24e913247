/*
 * Checks extractVolumeToSqlite, which loads the blocks of a backup volume into tables of an SQLite
 * database. Rows it cannot load go to an error log, and notices and errors go to a reporter. The
 * ExtractVolume fixture gives each test a fresh TempFolder and points every run at
 * exports/exports.sqlite and settings/importerrors.log inside it. Tests then read the database
 * back with sqliteRows and the log with logEntries. Several call extract twice to see how a second
 * volume meets the tables a first one made.
 */
#include "backup/volume_extract.h"
#include "backup/volume_fixtures.h"
#include "table/export_readers.h"
#include "util/error_of.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace tessix {
namespace {

namespace fs = std::filesystem;
using test::backupFixture;
using test::sqliteRows;
using test::SqlRows;

class ExtractVolume : public ::testing::Test {
protected:
    VolumeExtractResult extract(const std::string& volume, VolumeExtractOptions options = {}) {
        // Overwrites any errorLogPath the caller set, so every run logs to the one file that
        // logEntries reads.
        options.errorLogPath = logPath();
        return extractVolumeToSqlite(volume, database(), options, reporter);
    }

    std::string database() const { return (folder.path() / "exports" / "exports.sqlite").string(); }
    std::string logPath() const { return (folder.path() / "settings" / "importerrors.log").string(); }

    SqlRows rows(const std::string& sql) const { return sqliteRows(database(), sql); }

    // The log's entries without their time stamps; checks the form of each line.
    std::vector<std::string> logEntries() const {
        std::ifstream in(logPath(), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        if (text.empty())
            return {};
        // The log must open with the UTF-8 byte order mark; its three bytes are skipped before the
        // text is split into lines.
        EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
        std::vector<std::string> entries;
        const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: )");
        for (const std::string& line : splitLines(text.substr(3))) {
            // Blank lines, such as the one after the final line break, carry no entry.
            if (line.empty())
                continue;
            EXPECT_TRUE(std::regex_search(line, stamp)) << line;
            // The stamp "YYYY-MM-DD hh:mm:ss: " is 21 characters, so substr(21) leaves the entry
            // text; a line lacking the stamp fails the check above but is still cut.
            entries.push_back(line.substr(21));
        }
        return entries;
    }

    // Builds the TableKeyLookup the options take: the captured copy of the map answers a table
    // name with its key column list, or with an empty string for a table it does not hold.
    static TableKeyLookup keys(std::map<std::string, std::string> byTable) {
        return [byTable](const std::string& table) {
            const auto found = byTable.find(table);
            return found == byTable.end() ? std::string() : found->second;
        };
    }

    std::string volume(const std::string& name, const std::string& bytes) {
        return folder.write(name, bytes);
    }

    test::TempFolder folder;
    RecordingReporter reporter;
};

TEST_F(ExtractVolume, TablesTypesAndNullsOfARunVolume) {
    const VolumeExtractResult result = extract(backupFixture(test::kRunVolume7));
    EXPECT_EQ(result.databasePath, database());
    // Five rows: the 2 order items, the 2 customers and the 1 updated customer.
    EXPECT_EQ(result.rowsAdded, 5);
    // The expected names and types show the mapping: ".." becomes "__", int gives INTEGER,
    // nvarchar gives TEXT, bit gives BOOLEAN, datetime and date give DATETIME, and money gives
    // DECIMAL(19,4).
    EXPECT_EQ(
        rows("select name, sql from sqlite_master order by name"),
        (SqlRows{{"customers",
                  "CREATE TABLE \"customers\" (\"id\" INTEGER, \"name\" TEXT, \"active\" BOOLEAN, "
                  "\"updated_dt\" DATETIME, \"born\" DATETIME)"},
                 {"customers__updates", "CREATE TABLE \"customers__updates\" (\"id\" INTEGER, \"name\" TEXT, "
                                        "\"active\" BOOLEAN, \"updated_dt\" DATETIME, \"born\" DATETIME)"},
                 {"order items", "CREATE TABLE \"order items\" (\"id\" INTEGER, \"name\" TEXT, "
                                 "\"price\" DECIMAL(19,4))"}}))
        << "lower case, \"~\" as a blank, temp_ columns left out";
    // price comes back as a REAL, and the second item's price as SQL NULL.
    EXPECT_EQ(
        rows("select id, typeof(id), name, price, typeof(price) from \"order items\" order by id"),
        (SqlRows{{"11", "integer", "widget", "2.5", "real"}, {"12", "integer", "gadget", "NULL", "null"}}));
    // A date-only born cell is stored with a zero time of day and milliseconds appended, and Bob's
    // empty cells become NULL.
    EXPECT_EQ(rows("select * from customers order by id"),
              (SqlRows{{"4", "Ada", "1", "2024-01-20 10:00:00.000", "1990-05-01 00:00:00.000"},
                       {"5", "Bob", "0", "NULL", "NULL"}}));
    EXPECT_EQ(rows("select id, name from customers__updates"), (SqlRows{{"2", "Carla (renamed)"}}));
    EXPECT_TRUE(reporter.messages().empty());
    EXPECT_EQ(logEntries(), std::vector<std::string>{});
}

TEST_F(ExtractVolume, KeysComeFromTheSchemaLineOrTheLookup) {
    VolumeExtractOptions options;
    options.keyOf = keys({{"customers", "ID"}});
    extract(volume("k_JOB=00001.db_bak", "[customers]\r\nid:int:4\tname:nvarchar:9\r\n1\ta\r\n\r\n"
                                         "[marked]\r\nname:nvarchar:9\tcode:int:4:REQ:PK\r\nx\t5\r\n\r\n"),
            options);
    // The lookup's "ID" finds column id regardless of case; marked has no lookup entry and takes
    // its key from the PK mark in its column field.
    EXPECT_EQ(rows("select sql from sqlite_master order by name"),
              (SqlRows{{"CREATE TABLE \"customers\" (\"id\" INTEGER PRIMARY KEY , \"name\" TEXT)"},
                       {"CREATE TABLE \"marked\" (\"name\" TEXT, \"code\" INTEGER PRIMARY KEY )"}}));
}

TEST_F(ExtractVolume, TheSameVolumeTwiceAppendsOnlyRowsThatRepeatNoKey) {
    VolumeExtractOptions options;
    options.keyOf = keys({{"customers", "id"}});
    extract(backupFixture(test::kRunVolume7), options);
    const VolumeExtractResult again = extract(backupFixture(test::kRunVolume7), options);
    // On the second run the 2 customers repeat their key and are skipped, while the 2 order items
    // and the 1 updated row have no key and go in again, which doubles the order items to 4.
    EXPECT_EQ(again.rowsAdded, 3) << "the order items and the updates table have no key";
    EXPECT_EQ(again.rowsSkipped, 2);
    EXPECT_EQ(rows("select count(*) from customers"), (SqlRows{{"2"}}));
    EXPECT_EQ(rows("select count(*) from \"order items\""), (SqlRows{{"4"}}));
    EXPECT_TRUE(reporter.messages().empty()) << "duplicates are passed over silently";
    EXPECT_EQ(logEntries(), std::vector<std::string>{});
}

TEST_F(ExtractVolume, MergingPutsUpdatedRowsInPlaceByKey) {
    VolumeExtractOptions options;
    options.merge = true;
    options.keyOf = keys({{"customers", "id"}});
    extract(backupFixture(test::kRunVolume7), options);
    const VolumeExtractResult second = extract(backupFixture(test::kRunVolume8), options);
    EXPECT_EQ(second.rowsMerged, 1);
    // In the first run, updated row 2 finds no key and is added. In the second, updated row 4
    // replaces Ada's stored row, which is the one merge. Because updates are merged, no
    // customers__updates table is ever made.
    EXPECT_EQ(second.rowsAdded, 2) << "the new row 6 and the updated row 9 whose key was not there";
    EXPECT_EQ(rows("select id, name, updated_dt from customers order by id"),
              (SqlRows{{"2", "Carla (renamed)", "2024-01-30 09:00:00.000"},
                       {"4", "Ada Lovelace", "2024-02-01 08:30:00.000"},
                       {"5", "Bob", "NULL"},
                       {"6", "Dora", "2024-02-01 08:00:00.000"},
                       {"9", "Ghost", "2024-02-01 08:10:00.000"}}));
    EXPECT_EQ(rows("select count(*) from sqlite_master where name like '%updates%'"), (SqlRows{{"0"}}));
}

TEST_F(ExtractVolume, AnUpdatedRowWithABadDateIsLoggedOnceWhereverItGoes) {
    VolumeExtractOptions options;
    options.merge = true;
    options.keyOf = keys({{"t", "id"}});
    const VolumeExtractResult result =
        extract(volume("u_JOB=00002.db_bak",
                       "[t]\r\nid:int:4\tseen:datetime:8\r\n1\t2024-01-01\r\n\r\n"
                       "[t..updates]\r\nid:int:4\tseen:datetime:8\r\n1\tsoon\r\n2\tlater\r\n\r\n"),
                options);
    // Updated row 1 replaces the stored row 1 by key and row 2 is added. Both bad dates are stored
    // as NULL, overwriting the good stored date of row 1. Each entry shows the raw row after
    // "line: ", cells tab-separated, so "1\tsoon" is the row and not a line number.
    EXPECT_EQ(result.rowsMerged, 1);
    EXPECT_EQ(result.rowsAdded, 2);
    EXPECT_EQ(rows("select id, seen from t order by id"), (SqlRows{{"1", "NULL"}, {"2", "NULL"}}));
    EXPECT_EQ(logEntries(), (std::vector<std::string>{"tablename: t, line: 1\tsoon, not a date: soon",
                                                      "tablename: t, line: 2\tlater, not a date: later"}));
}

TEST_F(ExtractVolume, UpdatedRowsOfATableWithoutKeyAreLoggedNotMerged) {
    VolumeExtractOptions options;
    options.merge = true;
    const VolumeExtractResult result = extract(backupFixture(test::kRunVolume7), options);
    // The one updated row counts as skipped; its log entry shows the born cell as the volume wrote
    // it, date only.
    EXPECT_EQ(result.rowsSkipped, 1);
    EXPECT_EQ(rows("select count(*) from customers"), (SqlRows{{"2"}}));
    EXPECT_EQ(logEntries(), std::vector<std::string>{
                                "tablename: customers, line: 2\tCarla (renamed)\t1\t2024-01-30 09:00:00.000\t"
                                "1985-02-03, the updated row is not merged: the table has no key"});
}

TEST_F(ExtractVolume, TheFilterTakesTablesByNameWithTheirUpdates) {
    VolumeExtractOptions options;
    // The filter matches names regardless of case and with or without brackets, and a table's
    // updates block comes along with it.
    options.tables = {"[CUSTOMERS]"};
    extract(backupFixture(test::kRunVolume7), options);
    EXPECT_EQ(rows("select name from sqlite_master order by name"),
              (SqlRows{{"customers"}, {"customers__updates"}}));
    options.tables = {"order~items"};
    extract(backupFixture(test::kRunVolume7), options);
    // The second call adds only the 2 order items to a database that already holds the customers
    // tables.
    EXPECT_EQ(rows("select count(*) from \"order items\""), (SqlRows{{"2"}}));
}

TEST_F(ExtractVolume, RowsThatCannotBeLoadedAreLogged) {
    VolumeExtractOptions options;
    options.keyOf = keys({{"pair", "a,b"}});
    const VolumeExtractResult result =
        extract(volume("bad.wxt", "[index]\r\nt\r\n[t]\r\nid:int:4\tseen:datetime:8\r\n"
                                  "1\t2024-02-30 10:00:00\r\n2\t2024-02-01T10:00:00.5\r\n3\tx\tmore\r\n\r\n"
                                  "[pair]\r\na:int:4\tb:int:4\r\n1\t2\r\n\r\n"),
                options);
    // Row 1's date is rejected and stored as NULL, while row 2's T-separated time with a one-digit
    // fraction is stored in the space-separated form with three-digit milliseconds.
    EXPECT_EQ(rows("select id, seen from t order by id"),
              (SqlRows{{"1", "NULL"}, {"2", "2024-02-01 10:00:00.500"}}));
    EXPECT_EQ(rows("select count(*) from sqlite_master where name = 'pair'"), (SqlRows{{"0"}}));
    // rowsSkipped counts only row 3, with its extra cell; pair's key list names two columns, so
    // that table is not created at all, and its notice is logged without counting a skipped row.
    EXPECT_EQ(result.rowsSkipped, 1);
    const std::vector<std::string> expected{
        "tablename: t, line: 1\t2024-02-30 10:00:00, not a date: 2024-02-30 10:00:00",
        "tablename: t, line: 3\tx\tmore, adoquery1.FieldCount < Length(ar)",
        "Table has multiple primary keys: pair -> a,b"};
    EXPECT_EQ(logEntries(), expected);
    // Each log entry is also sent to the reporter as a Notice, and none of them as an Error.
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Notice), expected);
    EXPECT_TRUE(reporter.texts(RecordingReporter::Kind::Error).empty());
}

// Rows go in many to a statement: a failing row among them is still passed over alone, a bad date still
// logged once, and the rows of a block that does not fill the last statement still go in; into a new
// database and into one that is there already.
TEST_F(ExtractVolume, AFailingRowAmongManyIsPassedOverAlone) {
    std::string text = "[t]\r\nid:int:4:PK\tseen:datetime:8\tnote:nvarchar:20\r\n";
    for (int id = 1; id <= 150; ++id) {
        const int key = id == 70 ? 3 : id; // repeats the key of row 3
        const std::string seen = id == 100 ? "2024-02-30 10:00:00" : "2024-01-01 10:00:00.000";
        text += std::to_string(key) + "\t" + seen + "\tn" + std::to_string(id) + "\r\n";
    }
    const std::string many = volume("many.wxt", text + "\r\n");
    // Runs once into a fresh database and once after another volume has created it, removing the
    // exports folder and the log each time so counts and log start from nothing.
    for (const bool existing : {false, true}) {
        fs::remove_all(folder.path() / "exports");
        fs::remove(logPath());
        if (existing)
            extract(volume("other.wxt", "[other]\r\nx:int:4\r\n1\r\n\r\n"));
        const VolumeExtractResult result = extract(many);
        EXPECT_EQ(result.rowsAdded, 149) << existing;
        EXPECT_EQ(result.rowsSkipped, 1) << existing;
        // Row 70 repeats key 3 and is dropped, so the sum is 1+…+150 = 11325 less 70, which is
        // 11255; row 100's bad date leaves 148 non-null seen values among the 149 rows.
        EXPECT_EQ(rows("select count(*), sum(id), count(seen) from t"),
                  (SqlRows{{"149", std::to_string(150 * 151 / 2 - 70), "148"}}))
            << existing;
        // Rows 3, 71 and 150, before, after and at the end of the failures, keep their own notes,
        // so no value shifted onto a neighbour and the last partial batch was written.
        EXPECT_EQ(rows("select note from t where id in (3, 71, 150) order by id"),
                  (SqlRows{{"n3"}, {"n71"}, {"n150"}}));
        EXPECT_EQ(logEntries(), std::vector<std::string>{"tablename: t, line: 100\t2024-02-30 "
                                                         "10:00:00\tn100, not a date: 2024-02-30 10:00:00"});
    }
    EXPECT_TRUE(reporter.texts(RecordingReporter::Kind::Error).empty())
        << "a repeated key is passed over silently";
}

TEST_F(ExtractVolume, FailingStatementsAreShownAndTheRestGoesOn) {
    // The setup gives narrow only an id column; the view clash and the table strict with NOT NULL
    // d are then made with sqlite3 directly, outside the extractor.
    const std::string setup = volume("setup.wxt", "[index]\r\n[narrow]\r\nid:int:4\r\n1\r\n\r\n");
    extract(setup);
    {
        sqlite3* db = nullptr;
        sqlite3_open(database().c_str(), &db);
        sqlite3_exec(
            db, "create view \"clash\" as select 1; create table strict (n INTEGER, d DATETIME NOT NULL)",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Creating clash fails, and inserting into narrow fails at its name column. strict's first
    // block ends at the blank line after its schema, so row 5 is not loaded, and row 8's empty d
    // breaks the constraint. ok is still loaded after all of these.
    extract(volume("v.wxt", "[clash]\r\nid:int:4\r\n1\r\n\r\n"
                            "[narrow]\r\nid:int:4\tname:nvarchar:5\r\n2\tb\r\n\r\n"
                            "[strict]\r\nn:int:4\td:datetime:8\r\n\r\n5\t2024-01-01\r\n\r\n"
                            "[strict]\r\nn:int:4\td:datetime:8\r\n7\t2024-01-01\r\n8\t\r\n\r\n"
                            "[ok]\r\nid:int:4\r\n9\r\n"));
    const std::vector<std::string> errors = reporter.texts(RecordingReporter::Kind::Error);
    ASSERT_EQ(errors.size(), 3u);
    // Statement errors start with "error in: " and the SQL, followed by a blank line; the insert
    // is shown with ? placeholders rather than values.
    EXPECT_TRUE(errors[0].starts_with("error in: create table \"clash\" (\"id\" INTEGER)\r\n\r\n"))
        << errors[0];
    EXPECT_TRUE(
        errors[1].starts_with("error in: insert into \"narrow\" (\"id\", \"name\") values (?, ?)\r\n\r\n"))
        << errors[1];
    // A row failure instead begins with SQLite's message, then the table and the raw row. It alone
    // of the three also reaches the log, in a one-line form.
    EXPECT_EQ(errors[2], "NOT NULL constraint failed: strict.d\r\ntablename: strict, \r\nline: 8\t");
    EXPECT_EQ(logEntries(),
              std::vector<std::string>{"NOT NULL constraint failed: strict.d-- tablename: strict line: 8\t"});
    EXPECT_EQ(rows("select n from strict"), (SqlRows{{"7"}}));
    EXPECT_EQ(rows("select id from ok"), (SqlRows{{"9"}}));
}

TEST_F(ExtractVolume, NamesWithQuotesReachTheDatabaseQuoted) {
    extract(volume("q.wxt", "[we\"ird]; drop table x]\r\nna\"me:nvarchar:9\r\nvalue'); --\r\n\r\n"));
    // Both names keep their double quote, doubled inside the quoted identifiers of the query, and
    // the value's quote and comment marks are stored as plain text.
    EXPECT_EQ(rows("select \"na\"\"me\" from \"we\"\"ird; drop table x\""), (SqlRows{{"value'); --"}}));
}

TEST_F(ExtractVolume, OddFileNamesOfVolumeAndTarget) {
    const std::string odd = "it's \"x\" caf\xC3\xA9 JOB=00007.db_bak";
    const std::string source = test::copyFixture(folder, test::kRunVolume7, odd);
    // Source and target hold quotes, apostrophes, spaces and bytes outside ASCII, and the target's
    // folder is made by the call; databasePath reports the target as given.
    const std::string target = (folder.path() / "d\xC3\xA9j\xC3\xA0 vu" / "a 'b' \"c\".sqlite").string();
    const VolumeExtractResult result = extractVolumeToSqlite(source, target, {}, reporter);
    EXPECT_EQ(result.databasePath, target);
    EXPECT_EQ(sqliteRows(target, "select count(*) from customers"), (SqlRows{{"2"}}));
}

TEST_F(ExtractVolume, ATargetThatCannotBeWrittenFailsAndLeavesNoNewFile) {
    const std::string notADatabase = folder.write("text.sqlite", "this is not a database file, only text");
    const std::string failure = test::errorOf(
        [&] { extractVolumeToSqlite(backupFixture(test::kRunVolume7), notADatabase, {}, reporter); });
    // A file that is not an SQLite database fails with this message; a target below a plain file
    // and a missing volume also fail.
    EXPECT_TRUE(failure.starts_with("Export database could not be initialized (2) - ")) << failure;

    folder.write("file", "x");
    EXPECT_NE(test::errorOf([&] {
                  extractVolumeToSqlite(backupFixture(test::kRunVolume7),
                                        (folder.path() / "file" / "x.sqlite").string(), {}, reporter);
              }),
              "(no error)");

    EXPECT_NE(test::errorOf([&] { extract((folder.path() / "missing.db_bak").string()); }), "(no error)");
    std::atomic<bool> cancel{true};
    VolumeExtractOptions options;
    // The cancel flag is already set, so the run throws Error and leaves the exports folder empty.
    options.cancel = &cancel;
    EXPECT_THROW(extract(backupFixture(test::kRunVolume7), options), Error);
    EXPECT_TRUE(fs::is_empty(folder.path() / "exports")) << "neither the database nor a temporary file";
}

TEST_F(ExtractVolume, AFailureHalfWayRollsTheVolumeBackInAnExistingDatabase) {
    extract(volume("setup.wxt", "[customers]\r\nid:int:4\r\n1\r\n\r\n"));
    {
        sqlite3* db = nullptr;
        sqlite3_open(database().c_str(), &db);
        // A failure that is not the row's own: the trigger fails on every insert.
        sqlite3_exec(db,
                     "create trigger t after insert on customers begin select abs(-9223372036854775808); end",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Because the failure is not the row's own, the whole volume is rolled back: the table first
    // made by this volume is gone, and customers keeps only its row 1.
    EXPECT_THROW(
        extract(volume("v.wxt", "[first]\r\nid:int:4\r\n1\r\n\r\n[customers]\r\nid:int:4\r\n2\r\n\r\n")),
        Error);
    EXPECT_EQ(rows("select name from sqlite_master where type = 'table' order by name"),
              (SqlRows{{"customers"}}));
    EXPECT_EQ(rows("select id from customers"), (SqlRows{{"1"}}));
}

} // namespace
} // namespace tessix

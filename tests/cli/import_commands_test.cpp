/*
 * Exercises the import command against a project's SQLite database, which BackupProjectSuite sets
 * up anew for each test from kShop. items is the destination, with not-null and check constraints.
 * feed has no constraints and is filled by SQL so the export command can turn it into source
 * files. Other tests write TSV by hand, or use an Access fixture or a downloaded backup volume.
 * Each test runs import and reads the rows back with queryRows. The cases cover batches of 500
 * rows, rows that fail, --update with a key, saved tasks built on a MemoryPropertyHost, Ctrl-C,
 * and usage errors.
 */
#include "cli/backup_project.h"
#include "cli/cli_process.h"
#include "import/import_tasks.h"
#include "project/memory_property_host.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::CliResult;
using test::execSql;
using test::runCli;

// The rows a query gives on the SQLite file, each as its values joined by "|", NULL as "<null>".
std::vector<std::string> queryRows(const std::filesystem::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // EXPECT rather than ASSERT, because ASSERT cannot return a value from this function; a
    // failure is recorded and the code goes on.
    EXPECT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    // The read waits up to 10 s for a lock held by another connection instead of failing at once
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // statement stays null when prepare fails, so the loop is skipped and an empty list is
    // returned.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> values;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // sqlite3_column_text gives NULL only for SQL NULL and converts numbers to text, so a
            // REAL 0 reads back as "0.0" and 2.5 as "2.5".
            const unsigned char* text = sqlite3_column_text(statement, i);
            values.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        rows.push_back(join(values, "|"));
    }
    // sqlite3_finalize and sqlite3_close do nothing when given a null pointer, so this cleanup
    // also holds after a failed prepare or open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The check on price is what makes a negative price a failing row in the failure tests. feed has
// no constraints, so any row can be staged there.
constexpr const char* kShop =
    "create table items (id integer primary key, name text not null, price real check (price >= 0));"
    "create table feed (id integer, name text, price real);";

class CliImport : public test::BackupProjectSuite<CliImport> {
protected:
    // Runs before every test, so each test starts from both tables empty.
    void SetUp() override { setUpProject(kShop); }

    // The settings and project options come first; the test's own options and the source file
    // follow.
    std::vector<std::string> import(std::vector<std::string> more) const {
        std::vector<std::string> arguments = {"import", "--settings", m_settings, "--project", "Shop"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    // The feed table's rows written to a file by the export command.
    std::string exportFeed(const std::string& format, const std::string& name) {
        // Returns the path the export printed, trimmed of its newline, rather than the asked name,
        // because that path is the file actually written.
        const std::string file = (m_folder.path() / name).string();
        const CliResult run = runCli({"export", "--settings", m_settings, "--project", "Shop", "--format",
                                      format, "--out", file, "select id, name, price from feed order by id"});
        // EXPECT keeps the function returning a path even when the export fails; the import that
        // follows then fails visibly.
        EXPECT_EQ(run.status, kExitSuccess) << run.err;
        return trim(run.out);
    }
    std::vector<std::string> items() const {
        return queryRows(m_database, "select * from items order by id");
    }

    test::TempFolder m_folder;
};

TEST_F(CliImport, TsvWithQuotesAndEscapedTabsIsInserted) {
    // A quote, the agent's TAB escape, UTF-8 and an empty price (NULL).
    const std::string header = "id:LargeInt\tname:Text\tprice:Float";
    // Each header field is name:type. The <tessix:tab> escape must come back as a real tab, the
    // empty last field as NULL, and lines end in CRLF.
    const std::string file =
        m_folder.write("feed.tsv", header + "\r\n1\tit's \"quoted\"\t2.5\r\n"
                                            "2\ttab<tessix:tab>in\t0\r\n3\tZürich\t\r\n");
    const CliResult run = runCli(import({"--table", "items", file}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "3 rows imported\n");
    // price is REAL, so the 0 of row 2 reads back as "0.0".
    EXPECT_EQ(items(),
              (std::vector<std::string>{"1|it's \"quoted\"|2.5", "2|tab\tin|0.0", "3|Zürich|<null>"}));
}

TEST_F(CliImport, XmlOfTheExportIsInserted) {
    // The same three rows as the TSV test, made with SQL: a doubled quote inside the literal and
    // char(9) for the tab. This checks that the XML path gives identical rows.
    execSql(m_database,
            "insert into feed values (1, 'it''s \"quoted\"', 2.5), (2, 'tab' || char(9) || 'in', 0),"
            " (3, 'Zürich', null);");
    const CliResult run = runCli(import({"--table", "items", exportFeed("xml", "feed.xml")}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "3 rows imported\n");
    EXPECT_EQ(items(),
              (std::vector<std::string>{"1|it's \"quoted\"|2.5", "2|tab\tin|0.0", "3|Zürich|<null>"}));
}

TEST_F(CliImport, ManyRowsGoInBatches) {
    // 1234 rows with price = i: more than two batches of 500, and the sum is 1234 × 1235 / 2 =
    // 761995.
    execSql(m_database, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1234) "
                        "insert into feed select i, 'row ' || i, i from n;");
    const CliResult run = runCli(import({"--table", "items", exportFeed("tsv", "many.tsv")}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "1234 rows imported\n");
    EXPECT_EQ(queryRows(m_database, "select count(*), sum(price) from items"),
              std::vector<std::string>{"1234|761995.0"});
}

TEST_F(CliImport, AFileOfSeveralReadsGoesInWholeOrStopsAtItsBadRow) {
    // About 3 MB: the file is read a megabyte at a time.
    const auto file = [this](const std::string& name, int bad) {
        std::string text = "id:LargeInt\tname:Text\tprice:Float\r\n";
        // Each line is about 30 bytes, so 120000 lines make roughly 3 MB. A price of i % 100 gives
        // 1200 cycles of 0..99, each summing to 4950, for a total of 5940000.
        for (int i = 1; i <= 120000; ++i)
            text += std::to_string(i) + "\tthe name of row " + std::to_string(i) + "\t" +
                    (i == bad ? "-1" : std::to_string(i % 100)) + "\r\n";
        return m_folder.write(name, text);
    };
    const CliResult run = runCli(import({"--table", "items", file("big.tsv", 0)}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "120000 rows imported\n");
    // max(name) compares text, so "row 99999" beats "row 120000" because '9' sorts after '1'.
    EXPECT_EQ(queryRows(m_database, "select count(*), sum(price), max(name) from items"),
              std::vector<std::string>{"120000|5940000.0|the name of row 99999"});

    execSql(m_database, "delete from items");
    // Row 100001 is the first row of batch 201. The 200 whole batches before it stay, and the
    // message quotes the failing row's own insert … select statement.
    const CliResult bad = runCli(import({"--table", "items", file("bad.tsv", 100001)}));
    EXPECT_EQ(bad.status, kExitFailed);
    EXPECT_NE(bad.err.find("Import stopped: 100000 rows imported before the failing statement insert into "
                           "[items] ([id], [name], [price]) select 100001, 'the name of row 100001', -1"),
              std::string::npos)
        << bad.err;
    // max(id) 100000 shows that nothing after the bad row went in.
    EXPECT_EQ(queryRows(m_database, "select count(*), max(id) from items"),
              std::vector<std::string>{"100000|100000"});
}

TEST_F(CliImport, UpdateWritesOverTheRowsOfTheKey) {
    // feed has keys 1 and 3 only, so row 2 of items must stay untouched while 1 and 3 are written
    // over.
    execSql(m_database, "insert into items values (1, 'one', 1), (2, 'two', 2), (3, 'three', 3);"
                        "insert into feed values (1, 'ONE', 10), (3, 'THREE', 30);");
    const CliResult run =
        runCli(import({"--table", "items", "--update", "--key", "id", exportFeed("tsv", "u.tsv")}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "2 rows imported\n");
    EXPECT_EQ(items(), (std::vector<std::string>{"1|ONE|10.0", "2|two|2.0", "3|THREE|30.0"}));

    // Without --key the key comes from the refreshed schema; before a refresh there is none.
    execSql(m_database, "update feed set name = lower(name);");
    const std::string file = exportFeed("tsv", "v.tsv");
    // Fails because no --key is given and the project's schema has not been refreshed yet.
    const CliResult unknown = runCli(import({"--table", "items", "--update", file}));
    EXPECT_EQ(unknown.status, kExitFailed);
    EXPECT_NE(unknown.err.find("No primary key found in destination table: items"), std::string::npos)
        << unknown.err;
    const CliResult refresh = runCli({"refresh-schema", "--settings", m_settings, "--project", "Shop"});
    ASSERT_EQ(refresh.status, kExitSuccess) << refresh.err << refresh.out;
    const CliResult cached = runCli(import({"--table", "items", "--update", file}));
    ASSERT_EQ(cached.status, kExitSuccess) << cached.err;
    // The lowered names come from the second export; the prices are still feed's 10 and 30.
    EXPECT_EQ(items(), (std::vector<std::string>{"1|one|10.0", "2|two|2.0", "3|three|30.0"}));
}

TEST_F(CliImport, AccessTableIsImportedByName) {
    execSql(m_database, "create table fruit (\"Fruit\" text, \"Vit A\" integer);");
    // A fixture Access file whose Fruit table is imported into a SQLite table with the same column
    // names, one of which holds a space.
    const std::string mdb = std::string(TESSIX_FIXTURES_DIR) + "/import/fruit.mdb";
    const CliResult run = runCli(import({"--table", "fruit", "--source-table", "Fruit", mdb}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const std::vector<std::string> rows =
        queryRows(m_database, "select * from fruit where \"Fruit\" = 'Apricot'");
    EXPECT_EQ(rows, std::vector<std::string>{"Apricot|420"});
    const std::vector<std::string> count = queryRows(m_database, "select count(*) from fruit");
    // The printed count is compared to the table's own count, so the test does not depend on how
    // many rows the fixture holds.
    EXPECT_EQ(run.out, count.at(0) + " rows imported\n");
}

TEST_F(CliImport, AVolumeTableOfABackupRunIsImported) {
    execSql(m_database, "insert into items values (1, 'one', 1.5), (2, 'it''s two', null);");
    // A backup run is made and its volumes downloaded before the import reads one of them by its
    // local name.
    const std::string volume = runBackup();
    ASSERT_EQ(runCli(backup({"download", "--all"})).status, kExitSuccess);
    const CliResult run = runCli(import({"--table", "feed", "--source-table", "items", localName(volume)}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "2 rows imported\n");
    EXPECT_EQ(queryRows(m_database, "select * from feed order by id"),
              (std::vector<std::string>{"1|one|1.5", "2|it's two|<null>"}));

    const CliResult missing =
        runCli(import({"--table", "feed", "--source-table", "nosuch", localName(volume)}));
    EXPECT_EQ(missing.status, kExitFailed);
    EXPECT_NE(missing.err.find("nosuch"), std::string::npos) << missing.err;
}

TEST_F(CliImport, AFailingRowStopsTheImportAndSaysWhereItStopped) {
    // Row 700 breaks the check: the first batch of 500 is in, the second stops at that row.
    execSql(m_database,
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 900) "
            "insert into feed select i, 'row ' || i, case when i = 700 then -1 else i end from n;");
    const CliResult run = runCli(import({"--table", "items", exportFeed("tsv", "bad.tsv")}));
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.out, "");
    // 699, not 500: rows 501 to 699 of the second batch are kept as well, so only the failing row
    // and the rows after it are missing.
    EXPECT_NE(run.err.find("699 rows imported before the failing statement"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("'row 700'"), std::string::npos) << run.err;
    EXPECT_EQ(queryRows(m_database, "select count(*), max(id) from items"),
              std::vector<std::string>{"699|699"});
    // The reply of the failing statement is in the project's import logs.
    setSettingsFolderOverride(m_settings);
    const std::filesystem::path folder = projectFolder(m_details);
    setSettingsFolderOverride("");
    const std::string log = readFileBytes(folder / "MssqlImportResults.log");
    // The first log entry holds the file's path, the error and the statement that starts at row
    // 601. The second holds the single-row select for row 700. Lines end in CRLF.
    EXPECT_NE(log.find(": " + (m_folder.path() / "bad.tsv").string() +
                       "\r\nerror: CHECK constraint failed: price >= 0\r\n\r\nsql=insert into [items] ([id], "
                       "[name], [price]) values (601, 'row 601', 601)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\r\nerror: CHECK constraint failed: price >= 0\r\n\r\nsql=insert into [items] ([id], "
                       "[name], [price]) select 700, 'row 700', -1\r\n"),
              std::string::npos)
        << log;
    // The HTML log holds the same reply, with <br> marking each line break.
    const std::string html = readFileBytes(folder / "MssqlImportResults.html");
    EXPECT_NE(html.find("error: CHECK constraint failed: price >= 0<br>\n<br>\nsql=insert into [items]"),
              std::string::npos)
        << html;
}

TEST_F(CliImport, CtrlCStopsBetweenBatches) {
    // Enough rows that the import is still running when the first batch is in.
    std::string text = "id:LargeInt\tname:Text\tprice:Float\r\n";
    // 200000 rows make sure the import is still running when the first 500 are in.
    for (int i = 1; i <= 200000; ++i)
        text += std::to_string(i) + "\trow " + std::to_string(i) + "\t" + std::to_string(i) + "\r\n";
    const std::string file = m_folder.write("big.tsv", text);
    const auto imported = [this] {
        const std::vector<std::string> count = queryRows(m_database, "select count(*) from items");
        // count(*) always yields one row; the list is empty only when the query itself fails, and
        // that counts as 0.
        return count.empty() ? 0 : std::stoi(count[0]);
    };
    // The command runs through CliProcess rather than runCli, so the test can poll the database
    // and interrupt it while it runs.
    test::CliProcess cli(import({"--table", "items", file}), m_folder.path());
    // The wait also ends if the process exits early. In that case the checks that follow fail,
    // instead of the test hanging.
    ASSERT_TRUE(test::waitFor([&] { return !cli.running() || imported() >= 500; }));
    cli.interrupt();
    EXPECT_EQ(cli.wait(), kExitInterrupted) << cli.err();
    EXPECT_EQ(cli.out(), "");
    const int rows = imported();
    EXPECT_LT(rows, 200000);
    // A count that is a multiple of 500 shows the stop came between whole batches.
    EXPECT_EQ(rows % 500, 0) << rows;
    EXPECT_NE(cli.err().find("Import stopped: " + std::to_string(rows) + " rows imported"), std::string::npos)
        << cli.err();
}

TEST_F(CliImport, ASavedTaskRunsWithItsFileTableAndColumnPairs) {
    // The file's columns have other names than the table's: only the task's pairs join them.
    const std::string file = m_folder.write(
        "daily.tsv", "code:LargeInt\tlabel:Text\tcost:Float\r\n7\tseven\t1\r\n8\teight\t2\r\n");
    setSettingsFolderOverride(m_settings);
    const std::string folder = projectFolder(m_details);
    setSettingsFolderOverride("");
    const auto saveTask = [&](const std::string& name, bool insertKey) {
        // The task is saved from the values set on named controls of an in-memory property host,
        // just as a window's controls would hold them.
        MemoryPropertyHost window;
        declareImportTaskComponents(window);
        setNewImportTaskDefaults(window);
        window.setText("edTSVFile", file);
        window.setText("edDestinationTableName", "items");
        window.setText("edDestinationPrimaryKey", "id");
        // The two tasks differ only in this box: whether the key column is written from the file.
        window.setChecked("cbInsertPrimaryKey", insertKey);
        // The pairs are code→id and label→name. cost has no pair, so price stays NULL.
        window.setLines("lbSourceFields", {"code", "label"});
        window.setLines("lbDestinationFields", {"id", "name"});
        RecordingReporter reporter;
        ImportTasks tasks(window, reporter, folder, "");
        ASSERT_TRUE(tasks.save(name));
        tasks.close();
    };
    saveTask("daily", true);
    saveTask("keyless", false);

    const CliResult run = runCli(import({"--task", "daily"}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "2 rows imported\n");
    EXPECT_EQ(items(), (std::vector<std::string>{"7|seven|<null>", "8|eight|<null>"}));

    // With "Update primary key" off the key columns are left to the database.
    const CliResult keyless = runCli(import({"--task", "keyless"}));
    ASSERT_EQ(keyless.status, kExitSuccess) << keyless.err;
    // With the key left to the database, the INTEGER PRIMARY KEY continues after the largest id,
    // 8, giving 9 and 10.
    EXPECT_EQ(items(), (std::vector<std::string>{"7|seven|<null>", "8|eight|<null>", "9|seven|<null>",
                                                 "10|eight|<null>"}));

    const CliResult missing = runCli(import({"--task", "weekly"}));
    EXPECT_EQ(missing.status, kExitFailed);
    EXPECT_NE(missing.err.find("weekly"), std::string::npos) << missing.err;
    // A task already names its file and table, so also giving a file or --table is a usage error.
    EXPECT_EQ(runCli(import({"--task", "daily", file})).status, kExitUsage);
    EXPECT_EQ(runCli(import({"--task", "daily", "--table", "feed"})).status, kExitUsage);
}

TEST_F(CliImport, ASavedTaskTakesTheFirstFilledSource) {
    execSql(m_database, "insert into feed values (1, 'one', 1.5), (2, 'two', null);"
                        "create table fruit (\"Fruit\" text, \"Vit A\" integer);");
    // The XML holds feed's two rows. Item 5 is inserted afterwards, so it reaches the backup
    // volume but not the XML.
    const std::string xml = exportFeed("xml", "feed.xml");
    execSql(m_database, "insert into items values (5, 'five', 5);");
    const std::string volume = runBackup();
    ASSERT_EQ(runCli(backup({"download", "--all"})).status, kExitSuccess);
    setSettingsFolderOverride(m_settings);
    const std::string folder = projectFolder(m_details);
    setSettingsFolderOverride("");
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> boxes;
        std::string table;
        std::string query;
        std::vector<std::string> rows;
    };
    // In every case a later source box holds a path that does not exist. The import succeeds only
    // if the filled source ahead of it is the one taken.
    const std::vector<Case> cases = {
        {"xml",
         {{"edXMLFile", xml}, {"edMDBFile", "/nowhere.mdb"}},
         "items",
         "select * from items order by id",
         {"1|one|1.5", "2|two|<null>", "5|five|5.0"}},
        {"mdb",
         {{"edMDBFile", std::string(TESSIX_FIXTURES_DIR) + "/import/fruit.mdb"},
          {"edMDB_Table", "Fruit"},
          {"edWXTFile", "/nowhere.wxt"}},
         "fruit",
         "select * from fruit where \"Fruit\" = 'Apricot'",
         {"Apricot|420"}},
        {"wxt",
         {{"edWXTFile", localName(volume)}, {"edWXT_Table", "items"}},
         "feed",
         "select * from feed where id = 5",
         {"5|five|5.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPropertyHost window;
        declareImportTaskComponents(window);
        setNewImportTaskDefaults(window);
        for (const auto& [box, text] : c.boxes)
            window.setText(box, text);
        window.setText("edDestinationTableName", c.table);
        // SQLite writes an integer key without it.
        window.setChecked("cbIdentityInsert", true);
        RecordingReporter reporter;
        ImportTasks tasks(window, reporter, folder, "");
        ASSERT_TRUE(tasks.save(c.name));
        tasks.close();
        const CliResult run = runCli(import({"--task", c.name}));
        ASSERT_EQ(run.status, kExitSuccess) << run.err;
        EXPECT_EQ(queryRows(m_database, c.query), c.rows);
    }
    // The batches' replies held nothing but their headers: no log.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "MssqlImportResults.log"));
}

TEST_F(CliImport, UsageErrorsAndFailures) {
    // feed is empty in this test, so this file holds only the header line.
    const std::string tsv = exportFeed("tsv", "empty.tsv");
    const std::string mdb = std::string(TESSIX_FIXTURES_DIR) + "/import/fruit.mdb";
    const std::string csv = m_folder.write("rows.csv", "a,b\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // The first five cases are command-line problems and end with the usage status. The rest are
    // found while importing and end with the failure status. Each case expects the message to name
    // the offending file, option or table.
    const std::vector<Case> cases = {
        {{"--table", "items", csv}, kExitUsage, "rows.csv"},
        {{"--table", "items", mdb}, kExitUsage, "--source-table"},
        {{"--table", "items", m_folder.write("v.wxt", "")}, kExitUsage, "--source-table"},
        {{tsv}, kExitUsage, "--table"},
        {{"--table", "items", "--date-format", "yy.mm.dd", tsv}, kExitUsage, "yy.mm.dd"},
        {{"--table", "items", m_folder.write("short.tsv", "id:LargeInt\tname:Text\r\n1\r\n")},
         kExitFailed,
         "Fields in header <> fields in data line"},
        {{"--table", "items", m_folder.write("other.tsv", "colour:Text\r\nred\r\n")},
         kExitFailed,
         "No source fields defined"},
        {{"--table", "nosuch", tsv}, kExitFailed, "nosuch"},
        {{"--table", "items", (m_folder.path() / "missing.tsv").string()}, kExitFailed, "missing.tsv"},
        {{"--table", "fruit", "--source-table", "Vegetables", mdb}, kExitFailed, "Vegetables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.arguments, " "));
        const CliResult run = runCli(import(c.arguments));
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // No case, usage error or failure, wrote a row.
    EXPECT_TRUE(items().empty());
}

} // namespace
} // namespace tessix

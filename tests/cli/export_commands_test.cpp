/*
 * Exercises the export command end to end against the local agent's SQLite database. The suite
 * creates one items table once in SetUpTestSuite, and the tests only read it. Each test builds its
 * arguments with connected or exportTo and runs them through runCli. Output files go into a
 * temporary folder that is new for every test. The tests check the printed path, the content of
 * each format, the warning at the agent's row cap, how a name clash is handled, and failures that
 * leave no file behind.
 */
#include "cli/cli_runner.h"
#include "cli/exit_status.h"
#include "client/local_agent_fixture.h"
#include "table/export_readers.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;
using test::runCli;

// A table of the local agent's SQLite database, exported through the command line.
class CliExport : public test::LocalAgentSuite<CliExport> {
protected:
    // Runs once for the whole suite, before any test. Both statements travel as one SQL argument
    // joined by the "--new command" line. Row 2 has a NULL name and a NULL price, which the sqlite
    // check below relies on.
    static void SetUpTestSuite() {
        LocalAgentSuite::SetUpTestSuite();
        const test::CliResult made = runCli(
            connected("exec", {},
                      "create table items (id integer, name nvarchar(20), price float)--new command\r\n"
                      "insert into items values (1, 'caf\xC3\xA9', 2.5), (2, null, null)"));
        // Throwing here fails the whole suite at once, instead of letting each test fail later on
        // a missing table.
        if (made.status != kExitSuccess)
            throw std::runtime_error("the table was not made: " + made.err);
    }

    // Arguments come in a fixed order: the command, the connection options, the extra options, and
    // last the SQL as the one positional argument.
    static std::vector<std::string> connected(const std::string& command, std::vector<std::string> options,
                                              const std::string& sql) {
        std::vector<std::string> arguments{command, "--local", "--connection-string",
                                           "Data Source=" + site().databaseFile()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(sql);
        return arguments;
    }

    std::vector<std::string>
    exportTo(const std::string& format, const std::string& name,
             const std::string& sql = "select id, name, price from items order by id") {
        // The output file lies inside the test's own folder, so nothing outlasts the test.
        return connected("export", {"--format", format, "--out", (folder.path() / name).string()}, sql);
    }

    // gtest makes a new fixture for each test, so every test starts with an empty folder; the
    // is_empty check at the end of the failure test depends on that.
    test::TempFolder folder;
};

TEST_F(CliExport, EachFormatIsWrittenAndItsPathPrinted) {
    const test::CliResult tsv = runCli(exportTo("tsv", "items.tsv"));
    ASSERT_EQ(tsv.status, kExitSuccess) << tsv.err;
    EXPECT_EQ(tsv.out, (folder.path() / "items.tsv").string() + "\n");
    EXPECT_EQ(tsv.err, "");
    const test::CliResult query =
        runCli(connected("query", {}, "select id, name, price from items order by id"));
    // A TSV export is the query's printed text with a UTF-8 byte order mark in front of it.
    EXPECT_EQ(folder.read("items.tsv"), std::string(kUtf8ByteOrderMark) + query.out)
        << "the same text as the query prints";

    ASSERT_EQ(runCli(exportTo("xml", "items.xml")).status, kExitSuccess);
    // In the XML, AutoRowId is the first attribute and the non-ASCII letter is written as a
    // numeric character reference.
    EXPECT_NE(
        folder.read("items.xml").find("<ROW AutoRowId=\"1\" id=\"1\" name=\"caf&#233;\" price=\"2.5\" />"),
        std::string::npos)
        << folder.read("items.xml");

    const test::CliResult sqlite = runCli(exportTo("sqlite", "items.sqlite"));
    ASSERT_EQ(sqlite.status, kExitSuccess) << sqlite.err;
    const std::string database = (folder.path() / "items.sqlite").string();
    // Exactly one entry in sqlite_master means the file holds one table and no index. The table's
    // name is read from it rather than assumed.
    EXPECT_EQ(test::sqliteRows(database, "select count(*) from sqlite_master"), (test::SqlRows{{"1"}}));
    const std::string table = test::sqliteRows(database, "select name from sqlite_master")[0][0];
    EXPECT_EQ(test::sqliteRows(database, "select id, name, price from \"" + table + "\" order by id"),
              (test::SqlRows{{"1", "caf\xC3\xA9", "2.5"}, {"2", "", "NULL"}}))
        << "a NULL text loads as an empty text";

    const test::CliResult xlsx = runCli(exportTo("xlsx", "items.xlsx"));
    ASSERT_EQ(xlsx.status, kExitSuccess) << xlsx.err;
    const std::string workbook = (folder.path() / "items.xlsx").string();
    // The workbook is checked as a whole zip first, then the sheet entry is checked for the raw
    // UTF-8 text.
    EXPECT_TRUE(test::zipIsIntact(workbook));
    EXPECT_NE(test::zipEntry(workbook, "xl/worksheets/sheet1.xml").find("caf\xC3\xA9"), std::string::npos);
}

TEST_F(CliExport, AResultCutAtTheAgentsRowCapSaysSo) {
    // The recursive query yields 4000 rows, 1000 more than the agent returns.
    const std::string numbers =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 4000) select i from n";
    const test::CliResult cut = runCli(exportTo("tsv", "numbers.tsv", numbers));
    ASSERT_EQ(cut.status, kExitSuccess) << cut.err;
    EXPECT_EQ(cut.err, "tessix-cli: only the first 3000 rows were exported: the agent returns at most that "
                       "many rows of a result set\n");
    const std::string written = folder.read("numbers.tsv");
    // 3001 line ends are the header plus 3000 rows. The export still succeeds and keeps the rows
    // it got.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3001) << "the header line and the 3,000 rows";
}

TEST_F(CliExport, AnExistingFileIsKeptAndTheNextFreeNameWritten) {
    folder.write("items.xml", "mine");
    const test::CliResult result = runCli(exportTo("xml", "items.xml"));
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    // The free name carries a five-digit counter before the extension, and that name is what gets
    // printed.
    EXPECT_EQ(result.out, (folder.path() / "items_00001.xml").string() + "\n");
    EXPECT_EQ(folder.read("items.xml"), "mine");
}

TEST_F(CliExport, FailuresEndWithStatusOneAndNoFile) {
    const test::CliResult failing = runCli(exportTo("tsv", "bad.tsv", "select * from missing_table"));
    EXPECT_EQ(failing.status, kExitFailed);
    EXPECT_NE(failing.err.find("missing_table"), std::string::npos) << failing.err;
    EXPECT_EQ(failing.out, "");

    const test::CliResult noFolder = runCli(exportTo("xlsx", "missing/items.xlsx"));
    EXPECT_EQ(noFolder.status, kExitFailed);
    EXPECT_NE(noFolder.err.find("missing/items.xlsx"), std::string::npos) << noFolder.err;
    // Neither failure leaves a file, not even an empty one.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

} // namespace
} // namespace tessix

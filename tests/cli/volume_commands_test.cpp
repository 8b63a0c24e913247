/*
 * Drives the volume subcommands info, split, extract and gather through runCli against fixture
 * volumes, then checks the exit status, stdout, stderr and any files left behind. Each test gets
 * its own temporary folder from the fixture. withSettings points a command at a settings folder
 * inside it, so logs such as importerrors.log land where the test can find them. Besides the
 * normal runs, the tests cover unreadable volume lines, missing inputs, a target that is not a
 * database, wrong command lines and their usage text, and an interrupt that arrives while a volume
 * is read from a FIFO.
 */
#include "backup/volume_fixtures.h"
#include "cli/cli_runner.h"
#include "cli/exit_status.h"
#include "table/export_readers.h"
#include "util/strings.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;
using test::backupFixture;
using test::runCli;

class CliVolume : public ::testing::Test {
protected:
    // Resolves a name inside this test's temporary folder; names may contain spaces or subfolders,
    // as in "out dir" and "db/out.sqlite".
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    std::vector<std::string> withSettings(std::vector<std::string> arguments) const {
        // Inserts the option right after the command and subcommand, so arguments must hold at
        // least two elements; {"volume","extract",X,Y} becomes
        // {"volume","extract","--settings",<folder>/settings,X,Y}.
        arguments.insert(arguments.begin() + 2, {"--settings", path("settings")});
        return arguments;
    }

    // Holds every file a test writes or reads back by relative name through write and read.
    test::TempFolder folder;
};

TEST_F(CliVolume, InfoPrintsWhatTheVolumeHolds) {
    const test::CliResult result = runCli({"volume", "info", backupFixture(test::kRunVolume7)});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(result.err, "");
    // Each expected piece is searched for on its own, so the order of lines and any extra output
    // are not checked.
    for (const char* part :
         {"start time: 2024-01-31 14:25:01.042\n", "job id: 00007\n",
          "tables: Order~Items customers customers..updates\n", "  customers: 3 .. 5\n",
          "  [customers].id: >3 .. <=5\n",
          "  [customers].updated_dt: 2024-01-01 00:00:00.000 .. 2024-01-31 14:00:00.000\n",
          "  [customers..updates]\t1 row\tline 34\n", "  ...updated_dt=2024-01-31 14:00:00.000\n"})
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
}

TEST_F(CliVolume, InfoFailsOnLinesItCannotRead) {
    // The first line sits before any section header, and the row "1\t2" has two cells against a
    // one-column schema, which gives the two numbered errors below.
    const std::string bad = folder.write("bad.db_bak", "stray\r\n[t]\r\nid:int:4\r\n1\t2\r\n");
    const test::CliResult result = runCli({"volume", "info", bad});
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_EQ(result.err, "line 1: the line is outside any section\n"
                          "line 4: the row has more cells than the schema line has columns\n");
    // A volume path that does not exist also fails, with the same status as a malformed one.
    EXPECT_EQ(runCli({"volume", "info", path("missing.db_bak")}).status, kExitFailed);
}

TEST_F(CliVolume, SplitPrintsTheFilesItWrote) {
    fs::create_directory(path("out dir"));
    const test::CliResult result =
        runCli({"volume", "split", backupFixture(test::kCustomVolume), path("out dir")});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    // The output name is table_from_, the volume's file name, an underscore, the table and .tsv;
    // stdout lists each written path on its own line.
    const std::string file = path("out dir/table_from_" + test::kCustomVolume + "_customers.tsv");
    EXPECT_EQ(result.out, file + "\n");
    // The written table keeps the volume's CRLF line ends and starts with a byte order mark, then
    // the schema line, a range comment line and the rows.
    EXPECT_EQ(folder.read("out dir/table_from_" + test::kCustomVolume + "_customers.tsv"),
              "\xEF\xBB\xBFid:int:4\tname:nvarchar:40\r\n//id: 0..6\r\n1\tAnna\r\n7\tZed\r\n");
    // An output folder that does not exist is an error, not something split creates.
    EXPECT_EQ(runCli({"volume", "split", backupFixture(test::kCustomVolume), path("no such dir")}).status,
              kExitFailed);
}

TEST_F(CliVolume, ExtractLoadsTheChosenTables) {
    const test::CliResult result =
        runCli(withSettings({"volume", "extract", "--tables", "customers", backupFixture(test::kRunVolume7),
                             path("db/out.sqlite")}));
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(result.out, path("db/out.sqlite") + "\nrows added: 3, merged: 0, passed over: 0\n");
    EXPECT_EQ(test::sqliteRows(path("db/out.sqlite"), "select name from sqlite_master order by name"),
              (test::SqlRows{{"customers"}, {"customers__updates"}}));

    const test::CliResult merged = runCli(withSettings(
        {"volume", "extract", "--merge", backupFixture(test::kRunVolume8), path("db/out.sqlite")}));
    ASSERT_EQ(merged.status, kExitSuccess) << merged.err;
    // Keyless tables cannot match the updated rows to stored ones, so those 2 rows are passed over
    // and logged instead of merged.
    EXPECT_EQ(merged.out, path("db/out.sqlite") + "\nrows added: 1, merged: 0, passed over: 2\n")
        << "without a project the tables have no key: the updated rows are logged";
    // stderr names the log file inside the settings folder passed by withSettings.
    EXPECT_NE(merged.err.find(path("settings") + "/importerrors.log"), std::string::npos) << merged.err;
    EXPECT_TRUE(fs::exists(path("settings/importerrors.log")));
}

TEST_F(CliVolume, ExtractIntoSomethingThatIsNoDatabaseFails) {
    const std::string text = folder.write("notes.sqlite", "plain text, not a database");
    const test::CliResult result =
        runCli(withSettings({"volume", "extract", backupFixture(test::kRunVolume7), text}));
    EXPECT_EQ(result.status, kExitFailed);
    // Only the start of the message is fixed; the text after the code may vary.
    EXPECT_TRUE(result.err.starts_with("Export database could not be initialized (2)")) << result.err;
}

// The custom volume among the inputs is left out, so only the two run volumes feed the combined
// files.
TEST_F(CliVolume, GatherTakesTheIncrementalVolumesOnly) {
    const test::CliResult result =
        runCli({"volume", "gather", "--table", "customers", backupFixture(test::kRunVolume7),
                backupFixture(test::kCustomVolume), backupFixture(test::kRunVolume8), path("base")});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    const std::vector<std::string> lines = split(result.out, '\n');
    // Two output lines plus the empty piece after the final newline.
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_TRUE(lines[0].starts_with(path("base/combined_tables/customers_NEWRECORDS_"))) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(".wxt\t3 rows")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(".wxt\t3 rows")) << lines[1];

    const test::CliResult none =
        runCli({"volume", "gather", "--table", "notes", backupFixture(test::kRunVolume7), path("base")});
    EXPECT_EQ(none.status, kExitFailed);
    EXPECT_NE(none.err.find("No rows found for table: notes\n"), std::string::npos) << none.err;
}

TEST_F(CliVolume, WrongCommandLines) {
    const std::string volume = backupFixture(test::kRunVolume7);
    // Each entry is missing an operand, names an unknown subcommand or gives an option the
    // subcommand does not take.
    const std::vector<std::vector<std::string>> wrong = {
        {"volume"},
        {"volume", "peek", volume},
        {"volume", "split", volume},
        {"volume", "gather", volume, path("out")},
        {"volume", "info", "--url", "http://x", volume},
        {"volume", "info", "--tables", "a", volume},
        {"volume", "extract", volume},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        const test::CliResult result = runCli(arguments);
        // The argument count and last argument tell which entry failed.
        EXPECT_EQ(result.status, kExitUsage) << arguments.size() << " " << arguments.back();
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    }
    const test::CliResult help = runCli({"volume", "extract", "--help"});
    EXPECT_EQ(help.status, kExitSuccess);
    EXPECT_TRUE(help.out.starts_with("usage: tessix-cli volume extract [OPTIONS] FILE DATABASE\n"))
        << help.out;
    const test::CliResult all = runCli({"volume", "--help"});
    EXPECT_EQ(all.status, kExitSuccess);
    EXPECT_NE(all.out.find("usage: tessix-cli volume gather [OPTIONS] FILE... OUTDIR\n"), std::string::npos);
    // The top-level help lists each subcommand on an indented line.
    EXPECT_NE(runCli({"--help"}).out.find("\n  volume split "), std::string::npos);
}

// The volume arrives through a pipe, so Ctrl+C comes while the command is reading it.
TEST_F(CliVolume, CtrlCStopsAnExtractionWithStatus130AndLeavesNoDatabase) {
    const std::string pipe = path("volume.db_bak");
    // A FIFO makes the command's read block until the writer thread sends bytes, which leaves room
    // for the interrupt.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
        // Opening for writing blocks until the command opens the FIFO for reading, so SIGINT is
        // raised only once reading has begun.
        const int fd = open(pipe.c_str(), O_WRONLY);
        std::raise(SIGINT);
        // The pause lets the interrupt be handled before any data arrives; the bytes written after
        // it form a complete one-table volume.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string bytes = "[t]\r\nid:int:4\r\n1\r\n\r\n";
        (void)!write(fd, bytes.data(), bytes.size());
        close(fd);
    });
    const test::CliResult result = runCli(withSettings({"volume", "extract", pipe, path("out/db.sqlite")}));
    writer.join();
    EXPECT_EQ(result.status, kExitInterrupted) << result.err;
    EXPECT_TRUE(result.err.ends_with("Cancelled\n")) << result.err;
    // The interrupted extraction must leave the output folder empty, with no partial database
    // file.
    EXPECT_TRUE(fs::is_empty(path("out")));
}

} // namespace
} // namespace tessix

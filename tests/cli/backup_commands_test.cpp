/*
 * Drives tessix-cli's backup command (run, list and download) against a SQLite project served by
 * the local agent. runCli runs the CLI in-process for most checks; CliProcess starts it as a
 * separate process so a test can send SIGINT during a download or a run. Each test starts from
 * setUpProject with three items rows. An incremental run reads the state file left by the previous
 * one: its job id, and the per-table largest id and updated_dt, decide which rows the next volume
 * takes. Downloads go through a .PART file that is resumed and whose size is checked.
 */
#include "cli/backup_project.h"
#include "cli/cli_process.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;
using test::CliProcess;
using test::CliResult;
using test::execSql;
using test::runCli;
using test::waitFor;

// Inserts `count` rows into items from id `from` on, each with a text that makes volumes grow.
std::string itemRows(int from, int count) {
    // A recursive CTE counts i from `from` up to from + count - 1. Each name gets the hex of 24
    // random bytes so volumes grow with count, and every row gets the same updated_dt.
    return "with recursive n(i) as (select " + std::to_string(from) +
           " union all select i + 1 from n where i < " + std::to_string(from + count - 1) +
           ") insert into items select i, 'item ' || i || ' ' || hex(randomblob(24)), '2026-01-01 10:00:00' "
           "from n;";
}

// SetUp creates the items table holding ids 1 to 3.
class CliBackup : public test::BackupProjectSuite<CliBackup> {
protected:
    void SetUp() override {
        setUpProject("create table items (id integer primary key, name text, updated_dt datetime);" +
                     itemRows(1, 3));
    }
};

TEST_F(CliBackup, ARunIsListedDownloadedAndTheNextRunGoesOnFromItsState) {
    const CliResult run = runCli(backup({"run"}));
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const std::string first = trim(run.out);
    // The first run on a fresh state gets job id 00000.
    EXPECT_NE(first.find("_JOB=00000_"), std::string::npos) << first;
    EXPECT_NE(run.err.find("backing up table: items"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Incremental backup -- completed"), std::string::npos) << run.err;
    // The state records the job id and, for items, the largest id and updated_dt taken, each line
    // prefixed with ... and ended with CRLF.
    const std::string state = readTextFile(m_details.lastBackupStateFile);
    EXPECT_EQ(
        state,
        "...[job_id]\r\n...00000\r\n...[items]\r\n...id=3\r\n...updated_dt=2026-01-01 10:00:00.000\r\n");

    const CliResult list = runCli(backup({"list"}));
    ASSERT_EQ(list.status, kExitSuccess) << list.err;
    const std::uintmax_t size = fs::file_size(agentBackups() / first);
    // list prints the volume name, a tab, and the agent-side size with its thousands grouped.
    EXPECT_EQ(list.out, first + "\t" + groupThousands(std::int64_t(size)) + "\n");

    const CliResult download = runCli(backup({"download", "--all"}));
    ASSERT_EQ(download.status, kExitSuccess) << download.err;
    // download prints the local path, built by localName from the local backup folder, the tunnel
    // host name and the volume name.
    EXPECT_EQ(download.out, localName(first) + "\n");
    EXPECT_EQ(readFileBytes(localName(first)), agentVolume(first));
    const CliResult nothingLeft = runCli(backup({"download", "--all"}));
    EXPECT_EQ(nothingLeft.status, kExitSuccess) << nothingLeft.err;
    EXPECT_EQ(nothingLeft.out, "") << "a volume that is here already is not pending";

    // The second run takes only the new rows and moves the stored state on.
    execSql(m_database, itemRows(4, 2) + "update items set updated_dt = '2026-02-01 00:00:00' where id = 2;");
    // Rows 4 and 5 are new and row 2 now has a later updated_dt, so job 00001 must take rows 2, 4
    // and 5 and store id=5 together with the new updated_dt.
    const std::string second = runBackup();
    EXPECT_NE(second.find("_JOB=00001_"), std::string::npos) << second;
    EXPECT_EQ(
        readTextFile(m_details.lastBackupStateFile),
        "...[job_id]\r\n...00001\r\n...[items]\r\n...id=5\r\n...updated_dt=2026-02-01 00:00:00.000\r\n");
    const std::string volume = agentVolume(second);
    // Names read item, the id, a space and hex, so the trailing space in each needle pins exactly
    // one id.
    EXPECT_NE(volume.find("item 4 "), std::string::npos);
    EXPECT_NE(volume.find("item 2 "), std::string::npos) << "the updated row is taken again";
    EXPECT_EQ(volume.find("item 1 "), std::string::npos) << "an unchanged old row is not";

    // --read-only prints the values a run would store under [max_values], ending with a plain \n
    // instead of CRLF, and keeps the stored job id at 00001.
    const CliResult readOnly = runCli(backup({"run", "--read-only"}));
    ASSERT_EQ(readOnly.status, kExitSuccess) << readOnly.err;
    EXPECT_EQ(readOnly.out,
              "...[max_values]\r\n...[items]\r\n...id=5\r\n...updated_dt=2026-02-01 00:00:00.000\n");
    EXPECT_NE(readTextFile(m_details.lastBackupStateFile).find("...00001"), std::string::npos)
        << "a read-only run leaves the state alone";
}

TEST_F(CliBackup, ACustomRunCopiesTheNamedTablesAndLeavesTheStateAlone) {
    execSql(m_database,
            "create table notes (note_id integer primary key, txt text); insert into notes values (7, 'x');");
    runBackup();
    const std::string state = readTextFile(m_details.lastBackupStateFile);
    // A --custom run of notes gets a _CUSTOM_ name and copies only the named table, while the
    // state stays byte for byte what the first run stored.
    const std::string custom = runBackup({"run", "--custom", "notes"});
    EXPECT_NE(custom.find("_CUSTOM_"), std::string::npos) << custom;
    EXPECT_EQ(readTextFile(m_details.lastBackupStateFile), state);
    EXPECT_NE(agentVolume(custom).find("[notes]"), std::string::npos);
    EXPECT_EQ(agentVolume(custom).find("[items]"), std::string::npos);
}

TEST_F(CliBackup, TheBackupFolderIsTheOptionsTheProjectsOrTheDefault) {
    // Emptied and made again, so the volume of this run is the only one in it.
    fs::remove_all(localAgentFolder() / "archive");
    fs::create_directories(localAgentFolder() / "archive");
    // The --backup-dir value is taken relative to the local agent folder, as the exists check
    // shows.
    const std::string volume = runBackup({"run", "--backup-dir", "archive"});
    EXPECT_TRUE(fs::exists(localAgentFolder() / "archive" / volume));
    EXPECT_EQ(runCli(backup({"list"})).out, "") << "the default folder holds none";
    // With settings.ini naming archive, list finds the volume without the option; the file is
    // removed afterwards so the project falls back to the default folder again.
    writeTextFileLines(projectFile(m_details, "settings.ini"), {"[edBackupRelativePath.Text]", ">archive"});
    const CliResult kept = runCli(backup({"list"}));
    EXPECT_EQ(kept.status, kExitSuccess) << kept.err;
    EXPECT_TRUE(kept.out.starts_with(volume + "\t")) << kept.out;
    fs::remove(projectFile(m_details, "settings.ini"));
}

TEST_F(CliBackup, ADownloadResumesFromItsPartFileAndChecksTheSize) {
    execSql(m_database, itemRows(4, 40000));
    const std::string volume = runBackup();
    const std::string bytes = agentVolume(volume);
    // More than 2000000 bytes, so the 1000000-byte part written below is a true prefix with more
    // still to fetch.
    ASSERT_GT(bytes.size(), 2000000u);
    const std::string part = localName(volume) + ".PART";

    // A part holding more than the volume cannot be the start of it: refused, kept, no final file.
    writeNewFileBytes(part, bytes, "tail");
    const CliResult tooLong = runCli(backup({"download", volume}));
    // The reported size is the part's, which is the volume's size plus the four bytes of tail.
    EXPECT_EQ(tooLong.status, kExitFailed);
    EXPECT_NE(
        tooLong.err.find("The downloaded size of " + volume + " is " + std::to_string(bytes.size() + 4)),
        std::string::npos)
        << tooLong.err;
    EXPECT_FALSE(fs::exists(localName(volume)));
    EXPECT_TRUE(fs::exists(part));

    fs::remove(part);
    // A part holding the first 1000000 bytes is resumed from there; the finished file must equal
    // the agent's volume, and the part must be gone.
    writeNewFileBytes(part, bytes.substr(0, 1000000), "");
    const CliResult resumed = runCli(backup({"download", volume}));
    ASSERT_EQ(resumed.status, kExitSuccess) << resumed.err;
    EXPECT_EQ(readFileBytes(localName(volume)), bytes);
    EXPECT_FALSE(fs::exists(part));

    // A download whose local file already exists fails and leaves that file intact.
    const CliResult again = runCli(backup({"download", volume}));
    EXPECT_EQ(again.status, kExitFailed);
    EXPECT_NE(again.err.find("file already exists: " + localName(volume)), std::string::npos) << again.err;
    EXPECT_EQ(readFileBytes(localName(volume)), bytes);
}

TEST_F(CliBackup, CtrlCStopsADownloadKeepingItsPartThenItResumes) {
    // The 400000 extra rows make a volume of over 20000000 bytes, which is long enough to
    // interrupt while it is still downloading.
    execSql(m_database, itemRows(4, 400000));
    const std::string volume = runBackup();
    const std::string bytes = agentVolume(volume);
    ASSERT_GT(bytes.size(), 20000000u);
    const std::string part = localName(volume) + ".PART";

    test::TempFolder outputs;
    CliProcess cli(backup({"download", volume}), outputs.path());
    // Waits until the part holds at least 1000000 bytes or the process has ended; the next assert
    // fails the test in the second case.
    ASSERT_TRUE(
        waitFor([&] { return !cli.running() || (fs::exists(part) && fs::file_size(part) >= 1000000); }));
    ASSERT_TRUE(cli.running()) << cli.err();
    cli.interrupt();
    EXPECT_EQ(cli.wait(), kExitInterrupted) << cli.err();
    EXPECT_FALSE(fs::exists(localName(volume)));
    ASSERT_TRUE(fs::exists(part));
    // The kept part is shorter than the volume, a whole number of 1000000-byte chunks, and a true
    // prefix of the volume.
    const std::uintmax_t kept = fs::file_size(part);
    EXPECT_LT(kept, bytes.size());
    EXPECT_EQ(kept % 1000000, 0u) << "whole chunks only";
    EXPECT_EQ(readFileBytes(part), bytes.substr(0, kept));

    // Only the part exists locally, so --all treats the volume as pending and completes it from
    // the part.
    const CliResult resumed = runCli(backup({"download", "--all"}));
    ASSERT_EQ(resumed.status, kExitSuccess) << resumed.err;
    EXPECT_EQ(readFileBytes(localName(volume)), bytes);
}

TEST_F(CliBackup, CtrlCCancelsARunOnTheAgent) {
    // A million rows keep the run busy for long enough to do the checks below while it is still
    // going.
    execSql(m_database, itemRows(4, 1000000));
    test::TempFolder outputs;
    CliProcess cli(backup({"run"}), outputs.path());
    ASSERT_TRUE(waitFor([&] { return cli.err().find("processing row: ") != std::string::npos; }))
        << cli.err();
    // A progress line for row 500, with items at 0%, must be among the progress lines.
    EXPECT_NE(cli.err().find("processing row: 500 (items 0%)"), std::string::npos) << cli.err();

    // A second copy of the program may not start a run of the same workstation meanwhile.
    const CliResult second = runCli(backup({"run"}));
    EXPECT_EQ(second.status, kExitFailed);
    EXPECT_NE(second.err.find("error: another backup is in progress. Please try in "), std::string::npos)
        << second.err;

    // SIGINT cancels the run on the agent: the exit status is kExitInterrupted, a canceled message
    // is printed, no volume name is printed, no state is stored, and list shows no volume.
    cli.interrupt();
    EXPECT_EQ(cli.wait(), kExitInterrupted) << cli.err();
    EXPECT_NE(cli.err().find("Incremental backup -- canceled"), std::string::npos) << cli.err();
    EXPECT_EQ(cli.out(), "");
    EXPECT_FALSE(fs::exists(m_details.lastBackupStateFile)) << "a canceled run stores no state";
    const CliResult list = runCli(backup({"list"}));
    EXPECT_EQ(list.out, "") << "the canceled volume is no volume";
}

TEST_F(CliBackup, FailuresAndWrongCommandLines) {
    // Downloading a name the agent does not hold fails with kExitFailed.
    const CliResult missing = runCli(backup({"download", "nothing.db_bak"}));
    EXPECT_EQ(missing.status, kExitFailed);
    EXPECT_NE(missing.err.find("There is no volume nothing.db_bak"), std::string::npos) << missing.err;

    // A stored id for items that is not an integer makes the agent refuse the run, and the error
    // names both the value and the table.
    writeTextFileUtf8(m_details.lastBackupStateFile,
                      "...[job_id]\r\n...00003\r\n...[items]\r\n...id=abc\r\n");
    const CliResult agentError = runCli(backup({"run"}));
    EXPECT_EQ(agentError.status, kExitFailed);
    EXPECT_NE(agentError.err.find("error: table first field format incorrect. could not parse integer: abc, "
                                  "table=items"),
              std::string::npos)
        << agentError.err;
    EXPECT_EQ(agentError.out, "");
    EXPECT_NE(readTextFile(m_details.lastBackupStateFile).find("id=abc"), std::string::npos)
        << "a failed run leaves the state alone";

    // Each case must exit with kExitUsage and print its problem after tessix-cli: on a line of its
    // own.
    struct Usage {
        std::vector<std::string> arguments;
        std::string problem;
    };
    const Usage usages[] = {
        {{"backup", "--project", "Shop"}, "backup needs one of: run, list, download"},
        {{"backup", "--project", "Shop", "fly"}, "backup needs one of: run, list, download"},
        {{"backup", "--project", "Shop", "run", "--all"}, "unknown option --all"},
        {{"backup", "--project", "Shop", "list", "x"}, "backup list takes no argument"},
        {{"backup", "--project", "Shop", "download"},
         "backup download takes either --all or the names of the volumes"},
        {{"backup", "--project", "Shop", "download", "--all", "x"},
         "backup download takes either --all or the names of the volumes"},
        {{"backup", "--project", "Shop", "run", "--custom", " , "},
         "--custom needs table names separated by \",\""},
        {{"backup", "--local", "--connection-string", "x", "list"}, "backup needs --project NAME"},
    };
    for (const Usage& usage : usages) {
        std::vector<std::string> arguments = usage.arguments;
        // --settings is put right after the command word, so every case reads this test's settings
        // folder; in the last case it comes before --local.
        arguments.insert(arguments.begin() + 1, {"--settings", m_settings});
        const CliResult result = runCli(arguments);
        EXPECT_EQ(result.status, kExitUsage) << usage.problem;
        EXPECT_NE(result.err.find("tessix-cli: " + usage.problem + "\n"), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace tessix

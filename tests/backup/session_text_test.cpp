/*
 * Checks the session texts sent to the agent for incremental and custom runs, built from the
 * stored state kStoredState. It also covers parsing a typed table list, saving and reading the
 * state file, parsing the remote volume listing, and building safe local volume names. The last
 * test checks row estimates taken from agent max values.
 */
#include "backup/backup_state_file.h"
#include "backup/remote_volumes.h"
#include "backup/row_estimates.h"
#include "backup/session_text.h"
#include "util/error.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// A next-session text as an incremental run returns it: a skipped table, a table without a key, fields.
const std::string kStoredState = "...[job_id]\r\n"
                                 "...00004\r\n"
                                 "...[Orders]\r\n"
                                 "...id=120\r\n"
                                 "...updated_dt=2026-12-01 10:00:00.000\r\n"
                                 "...[Audit]\r\n"
                                 "...no_action_taken\r\n"
                                 "...skip_table\r\n"
                                 "...[Notes]\r\n"
                                 "...no_key\r\n";

TEST(SessionText, AnIncrementalRunSendsTheStoredStateWithoutItsMarks) {
    // The marks are dropped, the no_action_taken line is sent as an empty line, and the last line
    // has no CR LF.
    EXPECT_EQ(incrementalSessionText(kStoredState), "[job_id]\r\n"
                                                    "00004\r\n"
                                                    "[Orders]\r\n"
                                                    "id=120\r\n"
                                                    "updated_dt=2026-12-01 10:00:00.000\r\n"
                                                    "[Audit]\r\n"
                                                    "\r\n"
                                                    "skip_table\r\n"
                                                    "[Notes]\r\n"
                                                    "no_key");
    EXPECT_EQ(incrementalSessionText(""), "");
    EXPECT_EQ(incrementalSessionText("\r\n...\r\n"), "") << "a state of marks alone is no state";
}

TEST(SessionText, ACustomRunTakesEachTablesStoredSectionOrLetsTheAgentDetectIt) {
    struct Case {
        std::vector<std::string> tables;
        std::string expected;
    };
    // Each table gets its stored section without the job_id, then container_tables names every
    // table as it was asked for; Audit's skip_table is dropped, and Notes keeps no_key.
    const Case cases[] = {
        {{"Orders"},
         "[job_type]\r\ncustom_backup\r\n[Orders]\r\nid=120\r\nupdated_dt=2026-12-01 10:00:00.000\r\n"
         "[container_tables]\r\nOrders\r\n"},
        // Names are found ignoring case; a table the state skips is backed up when asked for by name.
        {{"orders", "Audit"},
         "[job_type]\r\ncustom_backup\r\n[orders]\r\nid=120\r\nupdated_dt=2026-12-01 10:00:00.000\r\n"
         "[Audit]\r\n[container_tables]\r\norders\r\nAudit\r\n"},
        // Unknown to the state: the header alone, so the agent detects the fields.
        {{"Customers"}, "[job_type]\r\ncustom_backup\r\n[Customers]\r\n[container_tables]\r\nCustomers\r\n"},
        {{"Notes"}, "[job_type]\r\ncustom_backup\r\n[Notes]\r\nno_key\r\n[container_tables]\r\nNotes\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(customSessionText(kStoredState, c.tables), c.expected) << c.tables.front();
    // With no stored state every table gets its header alone.
    EXPECT_EQ(customSessionText("", {"A"}),
              "[job_type]\r\ncustom_backup\r\n[A]\r\n[container_tables]\r\nA\r\n");
}

TEST(SessionText, TableListsAreTrimmedAndUnbracketed) {
    // Split at commas, trimmed, brackets removed and empty entries dropped.
    EXPECT_EQ(tableNamesOfList(" Orders, [Order Lines] ,,Audit "),
              (std::vector<std::string>{"Orders", "Order Lines", "Audit"}));
    EXPECT_TRUE(tableNamesOfList(" , ").empty());
}

TEST(BackupStateFile, TheStateIsStoredAsTheAgentReturnedItAndReadBack) {
    test::TempFolder folder;
    const std::string path = (folder.path() / "LastBackupState.ini").string();
    // A missing file reads as an empty state.
    EXPECT_EQ(readBackupState(path), "") << "no file: no state";
    saveBackupState(path, kStoredState + "\r\n");
    EXPECT_EQ(folder.read("LastBackupState.ini"), std::string(kUtf8ByteOrderMark) + kStoredState)
        << "UTF-8 with its mark, CR LF, the last empty line left out";
    EXPECT_EQ(readBackupState(path), kStoredState);
    // LF line ends come back as CR LF.
    saveBackupState(path, "...[job_id]\n...00005\n");
    EXPECT_EQ(readBackupState(path), "...[job_id]\r\n...00005\r\n") << "replaced, not appended";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no temporary file is left";
}

TEST(RemoteVolumes, TheListingGivesNamesAndSizesAndThePendingOnes) {
    // Only lines after [backup_files] are read as name|size; a line without a bar is dropped and a
    // size that is not a number becomes 0.
    const std::string reply = "x\r\n\r\n[backup_files]\r\nshop_JOB=00001_2026.db_bak|2500000\r\n"
                              "shop_CUSTOM_2026.db_bak|12\r\nbroken line\r\nshop_odd|size\r\n";
    const std::vector<RemoteVolume> volumes = remoteVolumesOfReply(reply);
    EXPECT_EQ(volumes, (std::vector<RemoteVolume>{{"shop_JOB=00001_2026.db_bak", 2500000},
                                                  {"shop_CUSTOM_2026.db_bak", 12},
                                                  {"shop_odd", 0}}));
    EXPECT_TRUE(remoteVolumesOfReply("x\r\n[backup_files]\r\n").empty());

    // A local copy under another case of its name counts as there.
    EXPECT_EQ(pendingVolumes(volumes, {"HOST_shop_job=00001_2026.db_bak", "other"}, "host"),
              (std::vector<RemoteVolume>{{"shop_CUSTOM_2026.db_bak", 12}, {"shop_odd", 0}}));
}

TEST(RemoteVolumes, ANameThatLeavesTheBackupFolderIsRefused) {
    // Host and volume name are joined with an underscore.
    EXPECT_EQ(localVolumeName("agent_example_com", "shop_x.db_bak"), "agent_example_com_shop_x.db_bak");
    // Empty and dot names, path separators and an embedded NUL all throw Error.
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../x.db_bak", "a/b", "a\\b", std::string("a\0b", 3)})
        EXPECT_THROW(localVolumeName("host", name), Error) << name;
}

TEST(RowEstimates, NewRowsAreTheMaximumLessTheLastValue) {
    // Orders: 620 - 120 = 500; Lines has no_key, so all 75 count; Empty's -1 gives 0; date fields
    // give no estimate.
    const std::string session =
        "[job_id]\r\n4\r\n[Orders]\r\nid=120\r\nupdated_dt=2026-12-01\r\n[Lines]\r\nno_key\r\n";
    const std::string maxValues = "...[max_values]\r\n...[Orders]\r\n...id=620\r\n"
                                  "...updated_dt=2026-12-02 00:00:00.000\r\n...[Lines]\r\n...line_id=75\r\n"
                                  "...[Empty]\r\n...id=-1\r\n";
    EXPECT_EQ(rowEstimates(session, maxValues),
              (std::map<std::string, std::int64_t>{{"Orders", 500}, {"Lines", 75}, {"Empty", 0}}));
}

} // namespace
} // namespace tessix

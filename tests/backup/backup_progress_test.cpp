/*
 * Tests BackupProgressFollower by feeding it "get_backup_progress" replies built by poll(), then
 * reading back its state, its new progress lines, its status text and the sections at the end of
 * the progress file. A line's percentage is its row count over the estimate set for the current
 * table. Text after a section header is not progress, and the [finalization] marker ends the run
 * for good. An empty or missing progress file means no backup is running, unless the desktop's own
 * run request is still going on.
 */
#include "backup/backup_progress.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using State = BackupProgressFollower::State;
using Line = BackupProgressFollower::Line;

std::vector<std::string> texts(const std::vector<Line>& lines) {
    std::vector<std::string> result;
    for (const Line& line : lines)
        result.push_back(line.text);
    return result;
}

// A "get_backup_progress" reply carrying these lines of the progress file.
std::string poll(const std::string& lines, int position = 100) {
    // The progress lines sit in a [progress] section, followed by a [stream_position] section
    // holding the read offset.
    return "\r\ntessix_ASPX_1.0.0.64\r\n[server]\r\nSQL 16\r\n\r\n[progress]\r\n" + lines +
           "\r\n[stream_position]\r\n" + std::to_string(position) + "\r\n";
}

// The poll of a session that has no progress file (the agent adds no sections).
const std::string kNothing = "\r\ntessix_ASPX_1.0.0.64\r\n[server]\r\nSQL 16\r\n";

TEST(BackupProgress, AnIncrementalRunIsFollowedToItsCompletion) {
    BackupProgressFollower follower(BackupType::Incremental);
    // With 2000 estimated rows, "processing row: 500" yields 500 / 2000 = 25 percent.
    follower.setTableRowEstimate("Orders", 2000);
    EXPECT_EQ(follower.take(poll("initializing backup type: incremental_backup\r\ninitializing")),
              State::Running);
    EXPECT_EQ(texts(follower.newLines()),
              (std::vector<std::string>{"initializing backup type: incremental_backup", "initializing"}));
    // Once lines have been seen, a poll with no progress section does not end the run.
    EXPECT_EQ(follower.take(kNothing), State::Running)
        << "a poll without lines after earlier lines keeps going";
    EXPECT_TRUE(follower.newLines().empty());

    EXPECT_EQ(follower.take(poll("backing up table: Orders\r\nprocessing row: 500\r\nprocessing row: 1000")),
              State::Running);
    // Each line carries the table it belongs to. The "backing up table" line itself has no
    // percentage.
    EXPECT_EQ(follower.newLines(), (std::vector<Line>{{"backing up table: Orders", "Orders", std::nullopt},
                                                      {"processing row: 500", "Orders", 25},
                                                      {"processing row: 1000", "Orders", 50}}))
        << "each line with its own percentage";
    follower.take(poll("processing row: 1500\r\nbacking up table: Lines\r\nprocessing row: 500"));
    EXPECT_EQ(follower.newLines(), (std::vector<Line>{{"processing row: 1500", "Orders", 75},
                                                      {"backing up table: Lines", "Lines", std::nullopt},
                                                      {"processing row: 500", "Lines", std::nullopt}}))
        << "no estimate for Lines";

    // The end of the file arrives over two polls; its sections hold bracketed lines of their own.
    EXPECT_EQ(follower.take(
                  poll("\r\n[progress details]\r\n\r\ntable: Orders.id:0..2000\r\n"
                       "table: Lines. ...SKIPPED\r\n\r\n\r\n[database_backup]\r\n...[job_id]\r\n...00005")),
              State::Running);
    EXPECT_TRUE(follower.newLines().empty()) << "lines after a section header are not progress";
    EXPECT_EQ(
        follower.take(poll("...[Orders]\r\n...id=2000\r\n\r\n[debug messages]\r\n.2026-12-13 10:00:00.000: "
                           "finished: BackupDatabaseEx\r\n\r\n[finalization]\r\n<completed>")),
        State::Completed);
    EXPECT_EQ(follower.statusText(), "Incremental backup -- completed");
    EXPECT_EQ(follower.section("progress details"), "table: Orders.id:0..2000\r\ntable: Lines. ...SKIPPED");
    // The lines of [database_backup], which start with "...", are joined across both polls with
    // \r\n.
    EXPECT_EQ(follower.nextSessionText(), "...[job_id]\r\n...00005\r\n...[Orders]\r\n...id=2000")
        << "the next-session text put together from both polls";
    EXPECT_EQ(follower.section("debug messages"), ".2026-12-13 10:00:00.000: finished: BackupDatabaseEx");
    // After Completed, further polls do not change the state.
    EXPECT_EQ(follower.take(poll("initializing")), State::Completed) << "the end is final";
}

TEST(BackupProgress, EachWayARunEndsOrNeverStarted) {
    struct Case {
        BackupType type;
        std::vector<std::string> replies;
        State state;
        std::string status;
    };
    // The cases are no progress section, an empty one, a canceled run over two polls, a custom run
    // completed in one poll, and a table whose name contains the completion marker.
    const Case cases[] = {
        {BackupType::Incremental, {kNothing}, State::NoActiveBackup, "There are no active backups"},
        {BackupType::Incremental, {poll("")}, State::NoActiveBackup, "There are no active backups"},
        {BackupType::Custom,
         {poll("initializing backup type: custom_backup"),
          poll("backing up table: A\r\n\r\n[finalization]\r\n<canceled>")},
         State::Canceled,
         "Custom backup -- canceled"},
        {BackupType::Custom,
         {poll("x\r\n[database_backup_CUSTOM]\r\n...[A]\r\n...id=3\r\n[finalization]\r\n<completed>")},
         State::Completed,
         "Custom backup -- completed"},
        // A table named like a marker is no marker: only a whole line counts.
        {BackupType::Incremental, {poll("backing up table: <completed>")}, State::Running, ""},
    };
    for (const Case& c : cases) {
        BackupProgressFollower follower(c.type);
        // Starts at Running so that each case's state comes only from the follower's replies.
        State state = State::Running;
        for (const std::string& reply : c.replies)
            state = follower.take(reply);
        EXPECT_EQ(state, c.state) << c.replies.back();
        EXPECT_EQ(follower.statusText(), c.status) << c.replies.back();
    }
    // The run starts its progress file afresh: while this desktop's run request goes on, an empty poll is
    // no sign that nothing runs; once the request ended it is.
    BackupProgressFollower own(BackupType::Incremental);
    // While the own run request goes on, even an empty or missing progress file keeps the state
    // Running.
    own.setOwnRunGoing(true);
    EXPECT_EQ(own.take(poll("")), State::Running);
    EXPECT_EQ(own.take(kNothing), State::Running);
    own.setOwnRunGoing(false);
    EXPECT_EQ(own.take(poll("")), State::NoActiveBackup);

    BackupProgressFollower custom(BackupType::Custom);
    // A custom run's next-session text comes from the [database_backup_CUSTOM] section.
    custom.take(poll("[database_backup_CUSTOM]\r\n...[A]\r\n...id=3\r\n[finalization]\r\n<completed>"));
    EXPECT_EQ(custom.nextSessionText(), "...[A]\r\n...id=3");
}

} // namespace
} // namespace tessix

/*
 * Checks the text ProgressReporter writes, using a clock function the test moves by hand. A
 * reporter is made with a stream, a terminal flag, a unit and that clock. Then start, advance with
 * the running total, and finish are called in that order. On a terminal one line is redrawn with a
 * carriage return; elsewhere plain lines are written.
 */
#include "cli/progress_reporter.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tessix {
namespace {

using namespace std::chrono_literals;

// A reporter writing to a string, on a clock the test moves by hand.
class ProgressReporterTest : public ::testing::Test {
protected:
    ProgressReporter reporter(bool terminal, const std::string& unit) {
        // The clock lambda captures this, so a reporter must not outlive the fixture.
        return ProgressReporter(out, terminal, unit, [this] { return m_now; });
    }
    void pass(std::chrono::steady_clock::duration time) { m_now += time; }

    std::ostringstream out;

private:
    std::chrono::steady_clock::time_point m_now{};
};

TEST_F(ProgressReporterTest, ATerminalGetsOneLineRedrawnWithBarRateAndTimeLeft) {
    ProgressReporter progress = reporter(true, "rows");
    progress.start("Export", 1000);
    pass(10s);
    progress.advance(250);
    // 250 of 1000 in 10 s is 25/s. The 750 left at that rate take 30 s. 25% of the 20-cell bar is
    // 5 cells.
    EXPECT_EQ(out.str(), "\rExport: [#####...............] 250/1000 rows (25%), 25/s, 0:30 left");

    out.str("");
    pass(50ms);
    progress.advance(260);
    // Only 50 ms have passed since the last drawn line, so nothing is written.
    EXPECT_EQ(out.str(), "") << "redrawn at most every 100 ms";

    pass(4950ms + 3600s);
    progress.advance(999);
    // Elapsed time is 10 s + 50 ms + 4950 ms + 3600 s = 3615 s. 999 / 3615 ≈ 0.28/s, shown as
    // 0.3/s. The one row left takes about 3.6 s, shown as 0:04. 99% fills 19 of the 20 cells.
    const std::string slow = "Export: [###################.] 999/1000 rows (99%), 0.3/s, 0:04 left";
    EXPECT_EQ(out.str(), "\r" + slow);

    out.str("");
    pass(10s);
    progress.advance(1000);
    progress.finish();
    // Each shorter line blanks what is left of the longer one before it.
    const std::string done = "Export: [####################] 1000/1000 rows (100%), 0.3/s";
    // Total elapsed time is 3615 s + 10 s = 3625 s, shown as 1:00:25.
    const std::string closing = "Export: 1000 rows in 1:00:25";
    EXPECT_EQ(out.str(), "\r" + done + std::string(slow.size() - done.size(), ' ') + "\r" + closing +
                             std::string(done.size() - closing.size(), ' ') + "\n");
}

TEST_F(ProgressReporterTest, ElsewherePlainLinesComeEveryFewSeconds) {
    ProgressReporter progress = reporter(false, "rows");
    progress.start("Import", 0);
    // With a total of 0 there is no bar, percentage or time left. Lines come at 5 s and 10 s, and
    // finish prints the final count with the elapsed time.
    for (int second = 1; second <= 11; ++second) {
        pass(1s);
        progress.advance(second * 100);
    }
    progress.finish();
    EXPECT_EQ(out.str(), "Import: 500 rows, 100/s\n"
                         "Import: 1000 rows, 100/s\n"
                         "Import: 1100 rows in 0:11\n");
}

TEST_F(ProgressReporterTest, NothingDoneYetShowsNoRateAndNoTimeLeft) {
    ProgressReporter progress = reporter(false, "tables");
    progress.start("Backup", 40);
    pass(6s);
    progress.advance(0);
    progress.finish();
    // Six seconds are enough for one plain line. With nothing done the rate is 0.0/s and no time
    // left is shown.
    EXPECT_EQ(out.str(), "Backup: 0/40 tables (0%), 0.0/s\nBackup: 0 tables in 0:06\n");
}

} // namespace
} // namespace tessix

/*
 * Checks volumePreview, which joins with CR LF the lines a LineReader yields in its first three
 * reads, and volumeNextSession, which returns a volume's marked next-session section. A missing
 * file throws Error naming the path.
 */
#include "backup/volume_actions.h"
#include "backup/volume_fixtures.h"
#include "util/error.h"
#include "util/stream_lines.h"
#include "util/strings.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

TEST(VolumeActions, ThePreviewShowsTheFirstThreeReads) {
    test::TempFolder folder;
    // Reads of 4095 bytes; 130 lines of 100 bytes are more than three of them.
    std::string text;
    for (int line = 1; line <= 130; ++line)
        text += std::string(94, 'a' + line % 26) + std::to_string(10000 + line).substr(1) + "\r\n";
    const std::string path = folder.write("host_shop_JOB=00001.db_bak", text);
    const std::string preview = volumePreview(path);
    std::vector<std::string> threeReads;
    LineReader reader(path, false);
    for (int read = 0; read < 3; ++read)
        for (const std::string& line : reader.getStreamLines())
            threeReads.push_back(line);
    EXPECT_EQ(preview, join(threeReads, "\r\n"));
    // About 4 KB a read: the head of the file, not all of it.
    EXPECT_TRUE(preview.starts_with(std::string(94, 'b') + "0001\r\n"));
    EXPECT_GT(threeReads.size(), 100u);
    EXPECT_EQ(preview.find("0124"), std::string::npos);
}

TEST(VolumeActions, ASmallVolumeIsShownWhole) {
    const std::string path = test::backupFixture(test::kRunVolume7);
    const std::string preview = volumePreview(path);
    EXPECT_TRUE(preview.starts_with("[export start date/time]\r\n2024-01-31 14:25:01.042"));
    EXPECT_NE(preview.find("customers..updates|1"), std::string::npos);
}

TEST(VolumeActions, TheNextSessionSection) {
    EXPECT_EQ(volumeNextSession(test::backupFixture(test::kRunVolume7)),
              "...[job_id]\r\n...00007\r\n...[Order~Items]\r\n...id=12\r\n...[customers]\r\n...id=5\r\n"
              "...updated_dt=2024-01-31 14:00:00.000");
    // A table volume has no next-session section, so the text is empty.
    EXPECT_EQ(volumeNextSession(test::backupFixture(test::kTableVolume)), "");
}

TEST(VolumeActions, AMissingFileSaysSo) {
    try {
        volumePreview("/nonexistent/a b.db_bak");
        FAIL();
    } catch (const Error& error) {
        // The path is quoted as given, space included.
        EXPECT_STREQ(error.what(), "File does not exist: /nonexistent/a b.db_bak");
    }
}

} // namespace
} // namespace tessix

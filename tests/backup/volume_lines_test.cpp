/*
 * Checks the line-level readers of volumes. VolumeLineReader splits a file into lines at CR LF, LF
 * or CR alone and drops a leading byte order mark, whatever its read size, and it stops with
 * VolumeCancelled when its cancel flag is set. SectionFollower picks out the lines of one named
 * section. listVolumeTables and readTableHeader tell which tables a volume holds and whether a
 * header starts an updates block.
 */
#include "backup/volume_fixtures.h"
#include "backup/volume_lines.h"
#include "backup/volume_listing.h"
#include "util/error_of.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::backupFixture;

// Copies each line out of the pointer that next returns, until next gives null.
std::vector<std::string> allLines(const std::string& path, size_t readSize = kVolumeReadSize) {
    VolumeLineReader reader(path, nullptr, readSize);
    std::vector<std::string> lines;
    while (const std::string* line = reader.next())
        lines.push_back(*line);
    return lines;
}

TEST(VolumeLineReader, EveryLineEndCountsAndTheByteOrderMarkIsDropped) {
    test::TempFolder folder;
    const std::string path = folder.write("mixed.wxt", "\xEF\xBB\xBF[index]\r\nrange\nold mac\rlast");
    // Read sizes of 3 and 5 bytes make lines cross read boundaries, yet the lines come out the
    // same; the final "last" counts even without a line end.
    for (size_t readSize : {size_t(3), size_t(5), kVolumeReadSize}) {
        EXPECT_EQ(allLines(path, readSize), (std::vector<std::string>{"[index]", "range", "old mac", "last"}))
            << readSize;
    }
    VolumeLineReader reader(path);
    while (reader.next()) {
    }
    EXPECT_EQ(reader.lineNumber(), 4);
}

TEST(VolumeLineReader, AMissingFileFailsAndACancelStopsTheRead) {
    EXPECT_NE(test::errorOf([] { VolumeLineReader reader("/nonexistent/volume.db_bak"); }), "(no error)");
    std::atomic<bool> cancel{true};
    // The cancel flag is already set, so the very first next throws.
    VolumeLineReader reader(backupFixture(test::kRunVolume7), &cancel);
    EXPECT_THROW(reader.next(), VolumeCancelled);
}

TEST(SectionFollower, TakesTheFirstHeaderThatHasLines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    };
    // Names match with or without brackets but exactly by case and spacing, so "[T]" and "[t] "
    // are not taken. Blank and whitespace lines are never taken and do not end a section. A header
    // with no lines before the next header is passed over. Once one section has given lines, a
    // later header of the same name gives nothing.
    const Case cases[] = {
        {"index", {"[a]", "x", "[index]", "t|1", "", "  ", "u|2", "[b]", "y"}, {"t|1", "u|2"}},
        {"[index]", {"[index]", "t|1"}, {"t|1"}},
        {"t", {"[t]", "", "[t..updates]", "s2", "[t]", "s1", "r1", "[t]", "r9"}, {"s1", "r1"}},
        {"t", {"[T]", "s", "[t] ", "s"}, {}},
        {"t", {"[t]", "s", "[x]", "[t]", "again"}, {"s"}},
    };
    for (const Case& c : cases) {
        SectionFollower section(c.name);
        std::vector<std::string> taken;
        for (const std::string& line : c.lines)
            if (section.take(line))
                taken.push_back(line);
        EXPECT_EQ(taken, c.expected) << c.name << " " << c.lines.size();
    }
}

TEST(VolumeListing, IndexElseListOfTablesElseTheFirstLineOfATableVolume) {
    test::TempFolder folder;
    // A run volume cut before its index lists its "[list of tables]".
    const std::string cut =
        folder.write("sales_JOB=00009_x.db_bak", "[job id]\r\n00009\r\n\r\n[list of tables]\r\n"
                                                 "a\r\nb\r\n\r\n\r\n[a]\r\nid:int:4\r\n1\r\n");
    const std::string tableOnly = folder.write("other_TABLE_.db_bak", "[orders]\r\nid:int:4\r\n");
    const std::string nothing = folder.write("other.db_bak", "[orders]\r\nid:int:4\r\n");
    const struct {
        std::string path;
        std::vector<std::string> tables;
    } cases[] = {
        {backupFixture(test::kRunVolume7), {"Order~Items", "customers", "customers..updates"}},
        {backupFixture(test::kWxtFile), {"customers"}},
        {backupFixture(test::kTableVolume), {"customers"}},
        {cut, {"a", "b"}},
        {tableOnly, {"orders"}},
        {nothing, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listVolumeTables(c.path), c.tables) << c.path;
}

TEST(TableHeaders, UpdatesBlocksAreToldApart) {
    // readTableHeader strips the brackets and a trailing "..updates", leaving other characters of
    // the name, such as "~", as they are.
    EXPECT_EQ(readTableHeader("[orders..updates]").table, "orders");
    EXPECT_TRUE(readTableHeader("[orders..updates]").updates);
    EXPECT_EQ(readTableHeader("[Order~Items]").table, "Order~Items");
    EXPECT_FALSE(readTableHeader("[Order~Items]").updates);
    EXPECT_TRUE(isRunSectionHeader("[table.field: from .. to]"));
    EXPECT_FALSE(isRunSectionHeader("[Index]"));
}

} // namespace
} // namespace tessix

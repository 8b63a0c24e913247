/*
 * Checks examineVolume, which reads a backup volume file into a VolumeSummary. The summary holds
 * the volume's header fields, listed and found tables, ranges, data blocks, next-session lines and
 * index, plus a list of problems, each tied to a line number. Most cases read the shared fixtures
 * through backupFixture. The problem cases write small volumes into a TempFolder so every line
 * number is known. problemTexts flattens the problems into "line: reason" strings so that one
 * EXPECT_EQ compares them all and prints them readably on failure.
 */
#include "backup/volume_examine.h"
#include "backup/volume_fixtures.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::backupFixture;

// Joins each problem's line and reason as "N: reason" in the summary's order, so an empty vector
// means the volume read with no problems.
std::vector<std::string> problemTexts(const VolumeSummary& summary) {
    std::vector<std::string> texts;
    for (const VolumeProblem& problem : summary.problems)
        texts.push_back(std::to_string(problem.line) + ": " + problem.reason);
    return texts;
}

TEST(ExamineVolume, AnIncrementalRunVolume) {
    const VolumeSummary summary = examineVolume(backupFixture(test::kRunVolume7));
    EXPECT_EQ(summary.startTime, "2024-01-31 14:25:01.042");
    EXPECT_EQ(summary.jobId, "00007");
    // listedTables holds the names the volume lists up front, while tables holds the blocks it
    // actually has: notes is listed but has no block, and the updates block appears under its full
    // header name customers..updates.
    EXPECT_EQ(summary.listedTables, (std::vector<std::string>{"Order~Items", "customers", "notes"}));
    EXPECT_EQ(summary.tables, (std::vector<std::string>{"Order~Items", "customers", "customers..updates"}));
    // The first detail's from and to, 10 and 12, are the same bounds that the first block carries
    // in its comment "id: 10..12".
    ASSERT_EQ(summary.tableDetails.size(), 2u);
    EXPECT_EQ(summary.tableDetails[0].table, "Order~Items");
    EXPECT_EQ(summary.tableDetails[0].from, "10");
    EXPECT_EQ(summary.tableDetails[0].to, "12");

    ASSERT_EQ(summary.ranges.size(), 3u);
    EXPECT_EQ(summary.ranges[1].table, "customers");
    EXPECT_EQ(summary.ranges[1].field, "id");
    // rowId is expected true for this id range and false for the updated_dt range below.
    EXPECT_TRUE(summary.ranges[1].rowId);
    EXPECT_EQ(summary.ranges[1].from, "3");
    EXPECT_EQ(summary.ranges[1].to, "5");
    // The datetime range line ends with LF alone and still reads as one line.
    EXPECT_EQ(summary.ranges[2].field, "updated_dt");
    EXPECT_FALSE(summary.ranges[2].rowId);
    EXPECT_EQ(summary.ranges[2].from, "2024-01-01 00:00:00.000");
    EXPECT_EQ(summary.ranges[2].to, "2024-01-31 14:00:00.000");

    ASSERT_EQ(summary.blocks.size(), 3u);
    EXPECT_EQ(summary.blocks[0].table, "Order~Items");
    EXPECT_EQ(summary.blocks[0].rowCount, 2);
    EXPECT_EQ(summary.blocks[0].comments, (std::vector<std::string>{"id: 10..12"}));
    EXPECT_EQ(summary.blocks[0].schemaLine, "id:int:4\tname:nvarchar:50\tprice:money:8\ttemp_calc:int:4");
    EXPECT_EQ(summary.blocks[2].table, "customers");
    EXPECT_TRUE(summary.blocks[2].updates);
    EXPECT_EQ(summary.blocks[2].rowCount, 1);
    EXPECT_EQ(summary.blocks[2].headerLine, 34);

    // nextSession keeps its lines in file order: the first is the job id header and the last
    // carries the datetime range's upper bound.
    EXPECT_EQ(summary.nextSession.front(), "...[job_id]");
    EXPECT_EQ(summary.nextSession.back(), "...updated_dt=2024-01-31 14:00:00.000");
    ASSERT_EQ(summary.index.size(), 3u);
    EXPECT_TRUE(summary.index[2].updates);
    EXPECT_EQ(summary.index[2].rowCount, 1);
    EXPECT_EQ(problemTexts(summary), std::vector<std::string>{});
}

TEST(ExamineVolume, ACustomRunHasJobZeroAndNoJobIdInItsNextSession) {
    const VolumeSummary summary = examineVolume(backupFixture(test::kCustomVolume));
    EXPECT_EQ(summary.jobId, "00000");
    EXPECT_EQ(summary.nextSession, (std::vector<std::string>{"...[customers]", "...id=6"}));
    EXPECT_EQ(problemTexts(summary), std::vector<std::string>{});
}

// The empty block stays in blocks with rowCount 0 and its schema, while the index size of 2 counts
// the blocks that hold rows.
TEST(ExamineVolume, AnEmptyBlockKeepsItsHeaderAndSchemaButIsNotIndexed) {
    const VolumeSummary summary = examineVolume(backupFixture(test::kRunVolume8));
    ASSERT_FALSE(summary.blocks.empty());
    EXPECT_EQ(summary.blocks[0].table, "Order~Items");
    EXPECT_EQ(summary.blocks[0].rowCount, 0);
    EXPECT_FALSE(summary.blocks[0].schemaLine.empty());
    EXPECT_EQ(summary.index.size(), 2u);
    EXPECT_EQ(problemTexts(summary), std::vector<std::string>{});
}

TEST(ExamineVolume, SingleTableVolumesAndWxtFiles) {
    const VolumeSummary table = examineVolume(backupFixture(test::kTableVolume));
    ASSERT_EQ(table.blocks.size(), 1u);
    // The comment is compared exactly, so its inner spacing must survive the read.
    EXPECT_EQ(table.blocks[0].comments, (std::vector<std::string>{"condition:  where id > 3"}));
    EXPECT_EQ(table.tables, (std::vector<std::string>{"customers"}));
    const VolumeSummary wxt = examineVolume(backupFixture(test::kWxtFile));
    ASSERT_EQ(wxt.blocks.size(), 1u);
    EXPECT_EQ(wxt.blocks[0].rowCount, 2);
    EXPECT_EQ(problemTexts(table), std::vector<std::string>{});
    EXPECT_EQ(problemTexts(wxt), std::vector<std::string>{});
}

TEST(ExamineVolume, LinesThatCannotBeReadAreReportedWithTheirNumbers) {
    test::TempFolder folder;
    const std::string path = folder.write("bad_JOB=00001.db_bak",
                                          "stray\r\n"                                // 1
                                          "[job id]\r\n7\r\n\r\n"                    // 2-4
                                          "[table details]\r\nno range here\r\n\r\n" // 5-7
                                          "[t]\r\nid:int:4\tname:nvarchar:9\r\n"     // 8-9
                                          "1\ta\r\n2\tb\textra\r\n3\t\xFF\r\n"       // 10-12
                                          "\r\nafter the block\r\n"                  // 13-14
                                          "[index]\r\nt|2\r\nu|1\r\nt|x\r\n");       // 15-18
    EXPECT_EQ(
        problemTexts(examineVolume(path)),
        (std::vector<std::string>{
            "1: the line is outside any section", "3: the job id is not five digits",
            "6: not a line of [table details]", "11: the row has more cells than the schema line has columns",
            "12: the line is not valid UTF-8 text", "14: the line is outside any section",
            "16: the index counts 2 rows, the block holds 3",
            "17: the index names a block the file does not hold", "18: not a line of [index]"}));
}

TEST(ExamineVolume, ATruncatedRunVolumeIsReported) {
    test::TempFolder folder;
    std::ifstream in(backupFixture(test::kRunVolume7), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::string cut = bytes.substr(0, bytes.find("[customers..updates]") + 12);
    const VolumeSummary summary = examineVolume(folder.write("cut_JOB=00007.db_bak", cut));
    EXPECT_EQ(summary.lineCount, 34);
    EXPECT_EQ(problemTexts(summary),
              (std::vector<std::string>{"35: the volume ends before its [index] section"}));
    EXPECT_EQ(summary.blocks.back().table, "customers..");
}

// A row whose first cell begins with "[" reads as the header of a new table: such data does not read back
// as it was written.
TEST(ExamineVolume, ARowStartingWithABracketReadsAsATableHeader) {
    test::TempFolder folder;
    const std::string path = folder.write("t_TABLE_notes.db_bak", "[notes]\r\ntext:nvarchar:20\r\nplain\r\n"
                                                                  "[bracketed] text\r\nafter\r\n\r\n");
    const VolumeSummary summary = examineVolume(path);
    ASSERT_EQ(summary.blocks.size(), 2u);
    EXPECT_EQ(summary.blocks[0].rowCount, 1);
    // Only the leading "[" is dropped, so the rest of the line, inner "]" included, becomes the
    // table name, and the next line is taken as that block's schema.
    EXPECT_EQ(summary.blocks[1].table, "bracketed] text");
    EXPECT_EQ(summary.blocks[1].schemaLine, "after");
}

} // namespace
} // namespace tessix

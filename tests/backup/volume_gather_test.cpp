/*
 * Checks gatherTable, which collects one table's rows from a list of volumes into two new files in
 * a combined_tables folder under the given folder: one for new rows and one for updated rows. Each
 * file starts with a byte order mark, an [index] naming its block, the block header and the schema
 * line, followed by the rows in the order of the volume list. An optional callback is called once
 * per volume with counts from 1 to 5 here. When no rows are found, nothing is written and an Info
 * message is given; a missing volume or an unusable folder throws.
 */
#include "backup/volume_fixtures.h"
#include "backup/volume_gather.h"
#include "util/error.h"
#include "util/error_of.h"
#include "util/reporter.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;
using test::backupFixture;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
const std::string kCustomersSchema =
    "id:int:4\tname:nvarchar:40\tactive:bit:1\tupdated_dt:datetime:8\tborn:date:3";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> allVolumes() {
    return {backupFixture(test::kRunVolume7), backupFixture(test::kCustomVolume),
            backupFixture(test::kTableVolume), backupFixture(test::kWxtFile),
            backupFixture(test::kRunVolume8)};
}

TEST(GatherTable, RowsOfTheIncrementalVolumesInListOrder) {
    test::TempFolder folder;
    RecordingReporter reporter;
    std::vector<size_t> seen;
    const std::optional<GatheredTable> gathered =
        gatherTable("[customers]", allVolumes(), folder.path().string(), reporter,
                    [&](size_t n, size_t) { seen.push_back(n); });
    ASSERT_TRUE(gathered);
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(gathered->newRows, 3);
    EXPECT_EQ(gathered->updates, 3);
    // fileToImport gives the new rows file when there are new rows, as here.
    EXPECT_EQ(gathered->fileToImport(), gathered->newRowsFile);
    const fs::path newRows(gathered->newRowsFile);
    EXPECT_EQ(newRows.parent_path(), folder.path() / "combined_tables");
    EXPECT_TRUE(newRows.filename().string().starts_with("customers_NEWRECORDS_"));
    // "customers_NEWRECORDS_" is 21 characters, so substr(21) is the suffix shared by both file
    // names after their prefixes.
    EXPECT_EQ(fs::path(gathered->updatesFile).filename().string(),
              "customers_UPDATES_" + newRows.filename().string().substr(21));
    // The custom volume's rows (1 Anna, 7 Zed) and the single-table volume's are not gathered.
    EXPECT_EQ(readAll(gathered->newRowsFile),
              std::string(kBom) + "[index]\r\ncustomers\r\n[customers]\r\n" + kCustomersSchema +
                  "\r\n4\tAda\t1\t2024-01-20 10:00:00.000\t1990-05-01\r\n5\tBob\t0\t\t\r\n"
                  "6\tDora\t1\t2024-02-01 08:00:00.000\t2001-12-24\r\n");
    // Ada's row 4 is gathered here as updated, while her first version stays in the new rows file.
    EXPECT_EQ(readAll(gathered->updatesFile),
              std::string(kBom) + "[index]\r\ncustomers..updates\r\n[customers..updates]\r\n" +
                  kCustomersSchema +
                  "\r\n2\tCarla (renamed)\t1\t2024-01-30 09:00:00.000\t1985-02-03\r\n"
                  "4\tAda Lovelace\t1\t2024-02-01 08:30:00.000\t1990-05-01\r\n"
                  "9\tGhost\t0\t2024-02-01 08:10:00.000\t\r\n");
    EXPECT_TRUE(reporter.messages().empty());
}

TEST(GatherTable, NewestFirstGivesTheRowsInThatOrder) {
    test::TempFolder folder;
    SilentReporter reporter;
    const std::optional<GatheredTable> gathered =
        gatherTable("customers", {backupFixture(test::kRunVolume8), backupFixture(test::kRunVolume7)},
                    folder.path().string(), reporter);
    ASSERT_TRUE(gathered);
    const std::string text = readAll(gathered->newRowsFile);
    // With the later volume listed first, Dora comes before Ada.
    EXPECT_LT(text.find("\r\n6\tDora"), text.find("\r\n4\tAda"));
}

TEST(GatherTable, ATableWithOnlyEmptyUpdatesStillGetsBothFiles) {
    test::TempFolder folder;
    SilentReporter reporter;
    const std::optional<GatheredTable> gathered =
        gatherTable("Order~Items", allVolumes(), folder.path().string(), reporter);
    ASSERT_TRUE(gathered);
    EXPECT_EQ(gathered->newRows, 2);
    EXPECT_EQ(gathered->updates, 0);
    // Even with no updated rows, the updates file holds the index, header and schema, with the
    // temp_calc column kept.
    EXPECT_EQ(readAll(gathered->updatesFile),
              std::string(kBom) + "[index]\r\nOrder~Items..updates\r\n[Order~Items..updates]\r\n"
                                  "id:int:4\tname:nvarchar:50\tprice:money:8\ttemp_calc:int:4\r\n");
}

TEST(GatherTable, NoRowsIsSaidAndLeavesNoFile) {
    test::TempFolder folder;
    RecordingReporter reporter;
    EXPECT_FALSE(gatherTable("[notes]", allVolumes(), folder.path().string(), reporter));
    // The message names the table without its brackets, and combined_tables is made but stays
    // empty.
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Info),
              std::vector<std::string>{"No rows found for table: notes"});
    EXPECT_TRUE(fs::is_empty(folder.path() / "combined_tables"));
    // Only custom and single-table volumes: nothing is incremental, so nothing is found.
    EXPECT_FALSE(
        gatherTable("customers", {backupFixture(test::kCustomVolume)}, folder.path().string(), reporter));
    EXPECT_TRUE(fs::is_empty(folder.path() / "combined_tables"));
}

TEST(GatherTable, AMissingVolumeFailsAndLeavesNoFile) {
    test::TempFolder folder;
    SilentReporter reporter;
    // A missing volume in the list throws and leaves no partial file; a base path that is a plain
    // file fails with a message naming the folder it tried to make.
    EXPECT_THROW(gatherTable("customers",
                             {backupFixture(test::kRunVolume7), (folder.path() / "x_JOB=1.db_bak").string()},
                             folder.path().string(), reporter),
                 Error);
    EXPECT_TRUE(fs::is_empty(folder.path() / "combined_tables"));
    const std::string file = folder.write("a file", "x");
    EXPECT_EQ(
        test::errorOf([&] { gatherTable("customers", {backupFixture(test::kRunVolume7)}, file, reporter); }),
        "Cannot create folder " + file + "/combined_tables");
}

} // namespace
} // namespace tessix

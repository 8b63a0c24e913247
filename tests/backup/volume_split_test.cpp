/*
 * Exercises splitVolume. It reads a volume made of a [list of tables] section followed by
 * bracketed per-table sections, and writes each listed table to its own .tsv file in a target
 * folder. Output names are built as table_from_, then the volume's file name, an underscore, the
 * table name and .tsv, and every file starts with the kBom bytes. The tests cover the progress
 * callback, names with quotes, slashes and non-ASCII bytes, replacement of an existing output, and
 * failures that must leave the folder as it was, including cancellation through an atomic flag.
 */
#include "backup/volume_fixtures.h"
#include "backup/volume_lines.h"
#include "backup/volume_split.h"
#include "util/error_of.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;

// Prefix that every written .tsv file is expected to start with, even when the table has no
// section at all.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

using test::namesIn;

TEST(SplitVolume, EachListedTableGetsItsSectionByteForByte) {
    test::TempFolder folder;
    const std::string volume = test::copyFixture(folder, test::kRunVolume7);
    std::vector<std::string> progress;
    // The callback gets the 1-based table number, the table count and the table name;
    // splitProgressText turns these into the lines checked below.
    const std::vector<std::string> written =
        splitVolume(volume, folder.path().string(), [&](size_t n, size_t count, const std::string& table) {
            progress.push_back(splitProgressText(n, count, table));
        });
    const std::string prefix = "table_from_" + test::kRunVolume7 + "_";
    // One path comes back per listed table, notes included, even though notes has no section of
    // its own.
    EXPECT_EQ(written, (std::vector<std::string>{(folder.path() / (prefix + "Order~Items.tsv")).string(),
                                                 (folder.path() / (prefix + "customers.tsv")).string(),
                                                 (folder.path() / (prefix + "notes.tsv")).string()}));
    EXPECT_EQ(progress, (std::vector<std::string>{"processing table 1 of 3: Order~Items",
                                                  "processing table 2 of 3: customers",
                                                  "processing table 3 of 3: notes"}));
    // The header line, the //id range comment and the rows are copied as they stand, with CRLF
    // endings; an empty field stays empty between tabs.
    EXPECT_EQ(folder.read(prefix + "Order~Items.tsv"),
              std::string(kBom) +
                  "id:int:4\tname:nvarchar:50\tprice:money:8\ttemp_calc:int:4\r\n//id: 10..12\r\n"
                  "11\twidget\t2.5000\t7\r\n12\tgadget\t\t8\r\n");
    // The updates block is a section of another name: it is not part of the table's file.
    EXPECT_EQ(
        folder.read(prefix + "customers.tsv"),
        std::string(kBom) +
            "id:int:4\tname:nvarchar:40\tactive:bit:1\tupdated_dt:datetime:8\tborn:date:3\r\n//id: 3..5\r\n"
            "4\tAda\t1\t2024-01-20 10:00:00.000\t1990-05-01\r\n5\tBob\t0\t\t\r\n");
    // A listed table without a block gets an empty file.
    EXPECT_EQ(folder.read(prefix + "notes.tsv"), kBom);
    // Four names: the copied volume plus the three .tsv files.
    EXPECT_EQ(namesIn(folder.path()).size(), 4u) << "no temporary file is left";
}

TEST(SplitVolume, OddNamesStayInTheFolder) {
    test::TempFolder folder;
    // The volume's own name holds quotes, a space and non-ASCII bytes, and it is kept unchanged
    // inside the output names.
    const std::string odd = "it's \"q\" caf\xC3\xA9 JOB=00001.db_bak";
    const std::string volume =
        folder.write(odd, "[list of tables]\r\na/b\r\n\xC3\xBC ber\r\n\r\n\r\n"
                          "[a/b]\r\nid:int:4\r\n1\r\n\r\n"
                          "[\xC3\xBC ber]\r\nx:nvarchar:5\r\n\xC3\xA9t\xC3\xA9\r\n\r\n");
    fs::create_directory(folder.path() / "out");
    const std::vector<std::string> written = splitVolume(volume, (folder.path() / "out").string(), {});
    // The slash in the table a/b becomes an underscore, so its file lands directly in out instead
    // of a subfolder; the other table name keeps its space and its non-ASCII bytes.
    EXPECT_EQ(namesIn(folder.path() / "out"),
              (std::vector<std::string>{"table_from_" + odd + "_a_b.tsv",
                                        "table_from_" + odd + "_\xC3\xBC ber.tsv"}));
    EXPECT_EQ(folder.read("out/table_from_" + odd + "_\xC3\xBC ber.tsv"),
              std::string(kBom) + "x:nvarchar:5\r\n\xC3\xA9t\xC3\xA9\r\n");
}

TEST(SplitVolume, AnEarlierFileIsReplacedAndAnEmptyFirstSectionPassedOver) {
    test::TempFolder folder;
    // The first [t] section is empty and is passed over. In the second one, the blank line between
    // the header and the row is dropped, as the expected content shows.
    const std::string volume = folder.write("v.db_bak", "[list of tables]\r\nt\r\n\r\n\r\n[t]\r\n\r\n[t]\r\n"
                                                        "id:int:4\r\n\r\n7\r\n");
    // A stale file that is longer than the new content shows that the output is replaced whole,
    // with no leftover bytes at its end.
    folder.write("table_from_v.db_bak_t.tsv", "old content that is longer than the new one");
    splitVolume(volume, folder.path().string(), {});
    EXPECT_EQ(folder.read("table_from_v.db_bak_t.tsv"), std::string(kBom) + "id:int:4\r\n7\r\n");
}

TEST(SplitVolume, AFolderThatCannotBeWrittenFailsAndLeavesNothing) {
    test::TempFolder folder;
    const std::string volume = test::copyFixture(folder, test::kRunVolume7);
    // Each call must throw: here the output folder does not exist, and in the next call the volume
    // does not exist. errorOf then gives something other than "(no error)".
    EXPECT_NE(test::errorOf([&] { splitVolume(volume, (folder.path() / "missing").string(), {}); }),
              "(no error)");
    EXPECT_NE(test::errorOf(
                  [&] { splitVolume((folder.path() / "none.db_bak").string(), folder.path().string(), {}); }),
              "(no error)");
    // The flag is already set before the call, so splitVolume throws VolumeCancelled.
    std::atomic<bool> cancel{true};
    EXPECT_THROW(splitVolume(volume, folder.path().string(), {}, &cancel), VolumeCancelled);
    // After all three failures, the copied volume is the only name left in the folder.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{test::kRunVolume7});
}

} // namespace
} // namespace tessix

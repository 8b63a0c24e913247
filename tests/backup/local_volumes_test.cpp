/*
 * Checks how local backup volumes of one agent and database are found in a folder and listed
 * oldest first, and how they are compared with a remote listing to find the pending ones. It also
 * checks which paths are taken from a selected volume for extraction. writeAged fakes file sizes
 * and ages on disk, and named builds volumes without any files.
 */
#include "backup/local_volumes.h"
#include "backup/remote_volumes.h"
#include "util/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;

// Writes a file of `size` bytes and sets its modification time `age` seconds into the past.
void writeAged(const test::TempFolder& folder, const std::string& name, size_t size, int age) {
    folder.write(name, std::string(size, 'x'));
    fs::last_write_time(folder.path() / name, fs::file_time_type::clock::now() - std::chrono::seconds(age));
}

TEST(LocalVolumes, TheMaskOfTheProjectOldestFirst) {
    test::TempFolder folder;
    // Names match the host_shop_ prefix and the .db_bak ending ignoring case; another database or
    // agent, a .PART file and a directory are all left out.
    writeAged(folder, "host_shop_JOB=00002_b.db_bak", 20, 100);
    writeAged(folder, "host_shop_JOB=00001_a.db_bak", 10, 300);
    writeAged(folder, "HOST_Shop_CUSTOM_c.DB_BAK", 30, 200);
    writeAged(folder, "host_other_JOB=00001_a.db_bak", 1, 400);     // another database
    writeAged(folder, "other_shop_JOB=00001_a.db_bak", 1, 400);     // another agent
    writeAged(folder, "host_shop_JOB=00003_d.db_bak.PART", 1, 400); // a download under way
    fs::create_directory(folder.path() / "host_shop_dir.db_bak");

    const std::vector<LocalVolume> volumes = listLocalVolumes(folder.path().string(), "host", "shop");
    // Ordered by modification time, the file aged 300 seconds first.
    ASSERT_EQ(localVolumeNames(volumes),
              (std::vector<std::string>{"host_shop_JOB=00001_a.db_bak", "HOST_Shop_CUSTOM_c.DB_BAK",
                                        "host_shop_JOB=00002_b.db_bak"}));
    EXPECT_EQ(volumes[0].size, 10);
    EXPECT_EQ(volumes[1].path, (folder.path() / "HOST_Shop_CUSTOM_c.DB_BAK").string());
}

TEST(LocalVolumes, AMissingFolderHoldsNone) {
    EXPECT_TRUE(listLocalVolumes("/nonexistent/tessix/DbBackups/", "host", "shop").empty());
}

TEST(LocalVolumes, ALocalCopyUnderAnotherCaseIsNotPending) {
    test::TempFolder folder;
    writeAged(folder, "host_SHOP_JOB=00001_A.db_bak", 5, 10);
    // Remote names lack the host prefix; a remote volume counts as local when host_ plus its name
    // matches a local name ignoring case.
    const std::vector<RemoteVolume> remote = {{"shop_JOB=00001_a.db_bak", 5}, {"shop_JOB=00002_b.db_bak", 7}};
    const std::vector<RemoteVolume> pending = pendingVolumes(
        remote, localVolumeNames(listLocalVolumes(folder.path().string(), "host", "shop")), "host");
    EXPECT_EQ(pending, (std::vector<RemoteVolume>{{"shop_JOB=00002_b.db_bak", 7}}));
}

// Volumes with a /b/ path and size 1, with no file behind them.
std::vector<LocalVolume> named(std::initializer_list<const char*> names) {
    std::vector<LocalVolume> volumes;
    for (const char* name : names)
        volumes.push_back({name, std::string("/b/") + name, 1});
    return volumes;
}

TEST(LocalVolumes, VolumesFromTheSelectedOne) {
    const auto volumes = named({"h_s_JOB=1.db_bak", "h_s_CUSTOM_2.db_bak", "h_s_JOB=3.db_bak"});
    // The selected volume and every one after it; an index past the end gives none.
    EXPECT_EQ(volumesFrom(volumes, 1),
              (std::vector<std::string>{"/b/h_s_CUSTOM_2.db_bak", "/b/h_s_JOB=3.db_bak"}));
    EXPECT_TRUE(volumesFrom(volumes, 3).empty());
}

TEST(LocalVolumes, IncrementalVolumesToExtract) {
    const auto volumes =
        named({"h_s_JOB=1.db_bak", "h_s_CUSTOM_2.db_bak", "h_s_JOB=3.db_bak", "h_s_JOB=4.db_bak"});
    struct Case {
        std::vector<size_t> selected;
        std::vector<std::string> paths;
    } cases[] = {
        {{1}, {"/b/h_s_JOB=3.db_bak", "/b/h_s_JOB=4.db_bak"}},    // one: it and every later one
        {{3, 0}, {"/b/h_s_JOB=1.db_bak", "/b/h_s_JOB=4.db_bak"}}, // several: those, list order
        {{0, 1}, {"/b/h_s_JOB=1.db_bak"}},                        // custom volumes left out
        {{}, {}},
        {{9}, {}},
    };
    // The selected numbers index into volumes.
    for (const Case& c : cases)
        EXPECT_EQ(incrementalVolumesToExtract(volumes, c.selected), c.paths);
}

} // namespace
} // namespace tessix

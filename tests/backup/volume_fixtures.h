#pragma once

#include "util/temp_folder.h"

#include <filesystem>
#include <string>

namespace tessix::test {

// The hand-written volumes of tests/fixtures/backup, laid out as the backup engine writes them.
inline const std::string kRunVolume7 = "sales_JOB=00007_2024-01-31 14_25_01_042.db_bak";
inline const std::string kRunVolume8 = "sales_JOB=00008_2024-02-01 09_00_00_000.db_bak";
inline const std::string kCustomVolume = "sales_CUSTOM_2024-02-02 10_00_00_000.db_bak";
inline const std::string kTableVolume = "sales_TABLE_customers_2024-02-03 11_00_00_000.db_bak";
inline const std::string kWxtFile = "customers_NEWRECORDS_20240201_080000_000.wxt";

inline std::string backupFixture(const std::string& name) {
    return std::string(TESSIX_FIXTURES_DIR) + "/backup/" + name;
}

// A copy of a fixture in the folder, under the same or another name; returns its path.
inline std::string copyFixture(const TempFolder& folder, const std::string& name,
                               const std::string& as = {}) {
    const std::filesystem::path target = folder.path() / (as.empty() ? name : as);
    std::filesystem::copy_file(backupFixture(name), target);
    return target.string();
}

} // namespace tessix::test

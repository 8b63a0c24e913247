/*
 * Checks isIncrementalVolumeName against four volume names: only the one holding a _JOB=nnnnn_
 * segment is accepted, while custom, per-table and lower-case job names are refused.
 */
#include "backup/volume_names.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

TEST(VolumeNames, OnlyIncrementalRunVolumesCarryAJobId) {
    EXPECT_TRUE(isIncrementalVolumeName("host_sales_JOB=00007_2026-12-13 10_00_00_000.db_bak"));
    EXPECT_FALSE(isIncrementalVolumeName("host_sales_CUSTOM_2026-12-13 10_00_00_000.db_bak"));
    EXPECT_FALSE(isIncrementalVolumeName("host_sales_TABLE_Orders_2026-12-13 10_00_00_000.db_bak"));
    // Besides the lower-case key, this name has no host part and no time part after the job
    // segment.
    EXPECT_FALSE(isIncrementalVolumeName("sales_job=00007.db_bak"));
}

} // namespace
} // namespace tessix

#pragma once

#include "util/date_time.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tessix {

// The time-stamped copies of a DDL file kept beside it: the names in its folder that start with its stem
// and "_", end with its extension and do not contain ".last.", newest first (the time stamp sorts them).
// Empty when the folder is missing.
std::vector<std::string> ddlHistoryNames(const std::filesystem::path& ddlFile);

// How long ago `fileTime` was, from `now`: days, hours, minutes and seconds greater than zero as "2d 3h 5m
// 1s" (seconds also when all are zero), with " ago" for a time in the past: "2h 5m ago", "0s".
std::string fileAgeText(DateValue fileTime, DateValue now);

// The left and right file labels: "Last DDL: " + file name + ", saved " + age, or "Last DDL: not found".
std::string lastDdlText(const std::filesystem::path& ddlFile, DateValue now);
// The history label: "History file: " + file name + ", saved " + age, or "History file: not found".
std::string historyFileText(const std::filesystem::path& historyFile, DateValue now);

} // namespace tessix

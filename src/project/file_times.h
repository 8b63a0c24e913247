#pragma once

#include "util/date_time.h"

#include <filesystem>

namespace tessix {

// The file's modification time as a local date value; 0 when the file is missing or unreadable.
DateValue fileModificationTime(const std::filesystem::path& path);

// Two recorded times count as different: they are two seconds or more apart, and the gap is not the hour
// of a daylight-saving change (between 3598 and 3602 seconds).
bool timesDiffer(DateValue first, DateValue second);

// The file's modification time moved since `recorded` (timesDiffer); false when the file is missing.
bool isFileChangedSince(const std::filesystem::path& path, DateValue recorded);

} // namespace tessix

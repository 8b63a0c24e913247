#pragma once

#include "util/date_time.h"

#include <string>

namespace tessix {

// The name without its extension, "_" unless it already ends with "_", the local time as
// "yyyymmdd_hhnnss_zzz", then the extension: "export.tsv" -> "export_20240131_142501_042.tsv".
std::string timeStampedFileName(const std::string& name);

// timeStampedFileName with the time given.
std::string timeStampedFileName(const std::string& name, DateValue when);

// The path itself when nothing exists there; otherwise the first of name + "_" + five-digit number
// (00001, 00002, ...) + extension in the same folder where nothing exists.
std::string freeFileName(const std::string& path);

} // namespace tessix

#pragma once

#include "util/date_time.h"

#include <optional>
#include <string>
#include <string_view>

// The rules for the names of import source files: date variables, required extensions, and the table name a
// TSV file name can carry.

namespace tessix {

// The name with the date variables of `when` filled in: "[d]" and "[dd]" the day, "[m]" and "[mm]" the
// month, "[yy]" and "[yyyy]" the year, "[hh]" the hour, "[ii]" the minutes, "[ss]" the seconds; the short
// forms without leading zero, "[yy]" with two digits.
std::string expandDateVariables(std::string_view name, DateValue when);

// The day of the "date" switch (yyyymmdd, yyyy-mm-dd or yyyy/mm/dd) at midnight. Throws Error "invalid date "
// + value + ". Date format= yyyymmdd / yyyy-mm-dd / yyyy/mm/dd" for anything else.
DateValue dateOfDateSwitch(std::string_view value);

// The time the date variables are filled from: the "date" switch's day when it is given, else `now`, moved
// by the "dateoffset" switch's days. Throws the Error of dateOfDateSwitch, and Error "invalid dateoffset " +
// value for an offset that is not a whole number.
DateValue importFileDate(const std::optional<std::string>& dateSwitch,
                         const std::optional<std::string>& dateOffsetSwitch, DateValue now);

// Throws Error "File does not have a .TSV extension" unless the name ends in ".tsv" (any letter case).
void checkTsvExtension(std::string_view fileName);

// Throws Error "File does not have a .CDS or .XML extension" unless the name ends in ".xml" or ".cds".
void checkXmlExtension(std::string_view fileName);

// The table a TSV file's name carries after ".txt" (in its last path component), without ".tsv" and a
// leading "_": "export.txt_orders.tsv" -> "orders". Nothing when there is no such name.
std::optional<std::string> tableNameOfTsvFileName(std::string_view fileName);

} // namespace tessix

#pragma once

#include "util/date_time.h"

#include <optional>
#include <string_view>

namespace tessix {

class Reporter;

// How date texts are read (the table's date format setting).
inline constexpr int kDateFormatAutomatic = 0;
inline constexpr int kDateFormatRegional = -1;
inline constexpr int kDateFormatMonthDayYear = 1;
inline constexpr int kDateFormatDayMonthYear = 2;
inline constexpr int kDateFormatIso = 10;

// Orders found by the automatic format (0 while none has been found in the current load).
inline constexpr int kDetectedNone = 0;
inline constexpr int kDetectedMonthDayYearAmPm = 1;
inline constexpr int kDetectedDayMonthYear = 2;
inline constexpr int kDetectedMonthDayYear = 3;
inline constexpr int kDetectedYearMonthDay = 4;

// The date value of a non-empty date cell.
// - Automatic: the first cell of a load fixes `detectedOrder` ("-" as 5th character: year-month-day;
//   a blank as 11th: month/day/year; a digit first: day/month/year; else month/day/year with AM/PM), and
//   every cell of the load is read in that order, date then optional time; unreadable text gives the zero
//   date.
// - Month/day/year and day/month/year (file imports): the date part must contain "/" and have three parts
//   (Error "k-Date format should contain a forward slash" / "k-Date does not have 3 parts"); years 0-49
//   are 2000-2049 and 50-99 are 1950-1999; the time part is split at ":". Other malformed text throws Error.
// - Regional: month/day/year with "/" (the C locale's order); month names allowed; a two-digit year gets
//   "20" in front; the time is dropped; unreadable text gives the zero date.
// - ISO: "T" read as a blank, then year-month-day with "-" and an optional time; else the zero date.
// - Any other format: the notice "could not convert date: " + text and the zero date.
DateValue readDateCell(std::string_view text, int dateFormat, int& detectedOrder, Reporter& reporter);

// A date of the form year-month-day with an optional time "h:n[:s[.zzz]]" ("T" counts as a blank);
// nothing when the text is not of that form or names no valid date.
std::optional<DateValue> readIsoDateTime(std::string_view text);

// The one form every date-time of the agent has, "yyyy-mm-dd hh:nn:ss.zzz", read at its fixed positions (a
// fraction of the general reading's cost, the same value); nothing for any other text or no valid date.
std::optional<DateValue> readAgentDateTime(std::string_view text);

} // namespace tessix

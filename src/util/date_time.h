#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessix {

// Days since 1899-12-30 00:00 (the zero date). The whole part is the day; the fraction is the time of day,
// counted away from zero also before the zero date: -1.25 is 1899-12-29 06:00.
using DateValue = double;

inline constexpr DateValue kZeroDate = 0.0;

struct DateTimeParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const DateTimeParts&) const = default;
};

// The date value of a calendar date and time (years 1 to 9999); nothing when any part is out of range.
std::optional<DateValue> encodeDateTime(const DateTimeParts& parts);

// The calendar date and time of a date value, rounded to the millisecond; values outside the years 1 to
// 9999 are clamped into them.
DateTimeParts decodeDateTime(DateValue value);

// The value written by a pattern of the tokens yyyy, mm, dd, hh (0-23), nn (minutes), ss and zzz
// (milliseconds), each with leading zeros; everything else is copied as it stands.
std::string formatDateTime(DateValue value, std::string_view pattern);

// Appends formatDateTime(value, pattern) to `out` (for writers of many values).
void appendDateTime(std::string& out, DateValue value, std::string_view pattern);

// The value of a text written by formatDateTime with the same pattern; nothing when the text does not
// match the pattern or names no valid date.
std::optional<DateValue> parseDateTime(std::string_view text, std::string_view pattern);

// The local time now.
DateValue nowLocal();

} // namespace tessix

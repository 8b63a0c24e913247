#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Appends formatDateTime(value, pattern) to `out`.
void appendDateTime(std::string& out, DateValue value, std::string_view pattern);

// A formatDateTime pattern read once, for writers of many values: write() gives formatDateTime's text
// without looking at the pattern again and without allocating.
class DateTimeFormat {
public:
    explicit DateTimeFormat(std::string_view pattern);

    // The length of every text written: each token's digits fill exactly the token's width.
    size_t length() const { return m_length; }

    // Writes formatDateTime(value, pattern) at `out`, which has room for length() bytes; returns its end.
    char* write(char* out, DateValue value) const;

private:
    // A token's field, or a literal character when `literal` is set.
    struct Step {
        std::uint8_t field;
        char literal;
    };
    std::vector<Step> m_steps;
    size_t m_length = 0;
};

// The value of a text written by formatDateTime with the same pattern; nothing when the text does not
// match the pattern or names no valid date.
std::optional<DateValue> parseDateTime(std::string_view text, std::string_view pattern);

// The local time now.
DateValue nowLocal();

} // namespace tessix

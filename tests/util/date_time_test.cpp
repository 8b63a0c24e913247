/*
 * Tests conversion between calendar parts, serial day values and text. Day 0 is 1899-12-30, whole
 * days count from there and the fraction is the time of day. For negative values, the whole part
 * picks the day and the fraction's size gives the time, so -1.25 is 1899-12-29 06:00. Every case
 * must agree across encode, decode, format and parse. Rounding, invalid parts, pattern literals
 * and out-of-range values are tested separately.
 */
#include "util/date_time.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tessix {
namespace {

// Tokens as the cases show them: yyyy year, mm month, dd day, hh hour, nn minute, ss second and
// zzz milliseconds.
constexpr const char* kFull = "yyyy-mm-dd hh:nn:ss.zzz";

struct DateCase {
    DateTimeParts parts;
    DateValue value;
    const char* text;
};

// 1900 counts as a common year, so day 61 is 1900-03-01. 1899-12-31 is day 1, 1900-01-31 is day 32
// and 1900-02-28 is day 60.
TEST(DateTime, EncodeDecodeAndFormat) {
    const std::vector<DateCase> cases = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0, "1899-12-30 00:00:00.000"},
        {{1899, 12, 31, 12, 0, 0, 0}, 1.5, "1899-12-31 12:00:00.000"},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25, "1899-12-29 06:00:00.000"},
        {{1899, 12, 29, 0, 0, 0, 0}, -1.0, "1899-12-29 00:00:00.000"},
        {{1800, 1, 1, 18, 0, 0, 0}, -36522.75, "1800-01-01 18:00:00.000"},
        {{1900, 3, 1, 0, 0, 0, 0}, 61.0, "1900-03-01 00:00:00.000"},
        {{2000, 2, 29, 23, 59, 59, 999}, 36585 + 86399.999 / 86400, "2000-02-29 23:59:59.999"},
        {{1, 1, 1, 0, 0, 0, 0}, -693593.0, "0001-01-01 00:00:00.000"},
        {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0, "9999-12-31 00:00:00.000"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DateValue> value = encodeDateTime(c.parts);
        ASSERT_TRUE(value.has_value());
        // Encoding goes through floating point, so values are compared within 1e-9 of a day.
        EXPECT_NEAR(*value, c.value, 1e-9);
        EXPECT_EQ(decodeDateTime(c.value), c.parts);
        EXPECT_EQ(formatDateTime(c.value, kFull), c.text);
        EXPECT_NEAR(parseDateTime(c.text, kFull).value_or(NAN), c.value, 1e-9);
    }
}

// Refused: Feb 29 in a non-leap year including the century 1900, days past a month's end, month 0
// or 13, hour 24, minute or second 60, 1000 ms, and years outside 1 to 9999.
TEST(DateTime, InvalidPartsAreRefused) {
    const std::vector<DateTimeParts> invalid = {
        {2023, 2, 29, 0, 0, 0, 0},   {2024, 2, 30, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0, 0},   {2024, 0, 1, 0, 0, 0, 0},  {2024, 4, 31, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0, 0},   {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0},
        {2024, 1, 1, 0, 0, 0, 1000}, {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},
    };
    for (const DateTimeParts& parts : invalid)
        EXPECT_FALSE(encodeDateTime(parts).has_value())
            << parts.year << "-" << parts.month << "-" << parts.day;
}

// 0.0004 / 86400 of a day is 0.4 ms and rounds down, while 0.6 ms rounds up to .001.
TEST(DateTime, DecodeRoundsToTheMillisecond) {
    EXPECT_EQ(formatDateTime(1.0 - 1e-10, kFull), "1899-12-31 00:00:00.000") << "rounds into the next day";
    EXPECT_EQ(formatDateTime(-1.0 - (1.0 - 1e-10), kFull), "1899-12-30 00:00:00.000")
        << "the last instant of 1899-12-29 rounds to the zero date";
    EXPECT_EQ(formatDateTime(0.5 + 0.0004 / 86400, kFull), "1899-12-30 12:00:00.000");
    EXPECT_EQ(formatDateTime(0.5 + 0.0006 / 86400, kFull), "1899-12-30 12:00:00.001");
}

// Single y or m letters and characters such as brackets or dashes are copied as literals.
TEST(DateTime, PatternTokensAndLiterals) {
    const DateValue value = *encodeDateTime({2024, 1, 31, 14, 25, 1, 42});
    EXPECT_EQ(formatDateTime(value, "yyyymmdd_hhnnss_zzz"), "20240131_142501_042");
    EXPECT_EQ(formatDateTime(value, "dd.mm.yyyy [hh-nn] y m"), "31.01.2024 [14-25] y m");
    EXPECT_NEAR(parseDateTime("20240131_142501_042", "yyyymmdd_hhnnss_zzz").value_or(NAN), value, 1e-9);
}

// Parsing refuses short fields, trailing text, other separators, impossible dates and non-digits.
TEST(DateTime, ParseRefusesTextThatDoesNotFit) {
    EXPECT_FALSE(parseDateTime("2024-01-3", "yyyy-mm-dd"));
    EXPECT_FALSE(parseDateTime("2024-01-31x", "yyyy-mm-dd"));
    EXPECT_FALSE(parseDateTime("2024/01/31", "yyyy-mm-dd"));
    EXPECT_FALSE(parseDateTime("2024-02-30", "yyyy-mm-dd"));
    EXPECT_FALSE(parseDateTime("2024-0a-01", "yyyy-mm-dd"));
}

// NAN formats as day 0, and huge values clamp to the first or last representable instant.
TEST(DateTime, ValuesWithoutADateAreClampedNotCrashing) {
    EXPECT_EQ(formatDateTime(NAN, kFull), "1899-12-30 00:00:00.000");
    EXPECT_EQ(formatDateTime(1e300, kFull), "9999-12-31 23:59:59.999");
    EXPECT_EQ(formatDateTime(-1e300, "yyyy-mm-dd"), "0001-01-01");
}

TEST(DateTime, NowIsATodayValue) {
    const DateValue now = nowLocal();
    EXPECT_GT(now, *encodeDateTime({2024, 1, 1, 0, 0, 0, 0}));
    EXPECT_LT(now, *encodeDateTime({2200, 1, 1, 0, 0, 0, 0}));
}

} // namespace
} // namespace tessix

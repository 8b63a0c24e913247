/*
 * Converts between day-count date values and calendar parts, and formats and parses them with a
 * small token pattern. encodeDateTime and decodeDateTime work through day counts since 1970,
 * shifted by kZeroDay. formatDateTime, the precompiled DateTimeFormat and parseDateTime all share
 * walkPattern, which splits a pattern into tokens and literal characters. decodeDateTime clamps
 * into the years 1 to 9999, so every field it returns fits the fixed digit widths the writers use.
 */
#include "util/date_time.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace tessix {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count as months of the previous year, so each shifted year starts in
    // March and ends with the leap day.
    year -= month <= 2;
    // This floors the division by 400 for negative years too. An era is 400 years, or 146097 days.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = unsigned(year - era * 400);
    // This is the day of the year counted from March 1. Month 3 with day 1 gives (0+2)/5 = 0, and
    // month 1 gives (153*10+2)/5 = 306, the days from March through December.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so daysFromCivil(1970, 1, 1) is 0.
    return era * 146097 + std::int64_t(dayOfEra) - 719468;
}

// The date of a day in the years 1 to 9999, whose count from 0000-03-01 is positive and fits 32 bits:
// unsigned divisions by constants are a few multiplications.
void civilFromDays(std::int64_t days, DateTimeParts& parts) {
    const auto shifted = std::uint32_t(days + 719468);
    const std::uint32_t era = shifted / 146097;
    const unsigned dayOfEra = shifted - era * 146097;
    // The corrections take out the leap days, so dividing by 365 gives the year within the era
    // even on its last day. For day 0, shifted is 719468, era 4, dayOfEra 135080, yearOfEra 369,
    // dayOfYear 306 and monthIndex 10, which gives 1970-01-01.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    parts.day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    parts.month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    parts.year = int(yearOfEra + era * 400 + (parts.month <= 2));
}

// kZeroDay is the zero date as days since 1970. kFirstDay and kLastDay are the date values of
// 0001-01-01 and 9999-12-31.
constexpr std::int64_t kZeroDay = daysFromCivil(1899, 12, 30);
constexpr std::int64_t kFirstDay = daysFromCivil(1, 1, 1) - kZeroDay;
constexpr std::int64_t kLastDay = daysFromCivil(9999, 12, 31) - kZeroDay;

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12. In encodeDateTime the && chain checks month before this index is
    // taken.
    return month == 2 && isLeapYear(year) ? 29 : days[size_t(month - 1)];
}

enum class Field { Year, Month, Day, Hour, Minute, Second, Millisecond };

struct Token {
    std::string_view text;
    Field field;
};

// The order must match tokenAt's switch. Each token's length is also the number of digits
// writeField writes for it.
constexpr std::array<Token, 7> kTokens{{{"yyyy", Field::Year},
                                        {"zzz", Field::Millisecond},
                                        {"mm", Field::Month},
                                        {"dd", Field::Day},
                                        {"hh", Field::Hour},
                                        {"nn", Field::Minute},
                                        {"ss", Field::Second}}};

// Millisecond leaves the switch and falls through to the final return, which also gives every path
// a return value.
int& fieldOf(DateTimeParts& parts, Field field) {
    switch (field) {
    case Field::Year:
        return parts.year;
    case Field::Month:
        return parts.month;
    case Field::Day:
        return parts.day;
    case Field::Hour:
        return parts.hour;
    case Field::Minute:
        return parts.minute;
    case Field::Second:
        return parts.second;
    case Field::Millisecond:
        break;
    }
    return parts.millisecond;
}

// This marks a literal step. Field values run from 0 to 6, so it never clashes with a field.
constexpr std::uint8_t kLiteralStep = 0xFF;

// Two decimal digits of a number below 100 (every field but the year and the milliseconds fits them).
char* writeDigitPair(char* out, int number) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "4041424344454647484950515253545556575859606162636465666768697071727374757677787980"
        "81828384858687888990919293949596979899";
    // number must be 0 to 99, because it selects the two characters at offset 2*number.
    std::memcpy(out, kPairs + 2 * number, 2);
    return out + 2;
}

// A field's digits, as many as its token has: every field's value fits them.
char* writeField(char* out, DateTimeParts& parts, Field field) {
    const int number = fieldOf(parts, field);
    if (field == Field::Year)
        return writeDigitPair(writeDigitPair(out, number / 100), number % 100);
    if (field == Field::Millisecond) {
        *out++ = char('0' + number / 100);
        return writeDigitPair(out, number % 100);
    }
    return writeDigitPair(out, number);
}

// The token the pattern starts with, or null. Dates are written often, so the first letter picks the one
// candidate.
const Token* tokenAt(std::string_view pattern) {
    size_t index;
    // pattern is never empty here, because walkPattern calls this only while text remains.
    switch (pattern.front()) {
    case 'y':
        index = 0;
        break;
    case 'z':
        index = 1;
        break;
    case 'm':
        index = 2;
        break;
    case 'd':
        index = 3;
        break;
    case 'h':
        index = 4;
        break;
    case 'n':
        index = 5;
        break;
    case 's':
        index = 6;
        break;
    default:
        return nullptr;
    }
    // A first letter without its full token, such as a lone 'm', gives null and is copied as a
    // literal.
    return pattern.starts_with(kTokens[index].text) ? &kTokens[index] : nullptr;
}

// Walks the pattern, calling onToken(token) for each token and onLiteral(char) for every other character.
template <class OnToken, class OnLiteral>
void walkPattern(std::string_view pattern, OnToken&& onToken, OnLiteral&& onLiteral) {
    while (!pattern.empty()) {
        const Token* token = tokenAt(pattern);
        if (!token) {
            onLiteral(pattern.front());
            pattern.remove_prefix(1);
            continue;
        }
        onToken(*token);
        // A token consumes its whole width, so "yyyyy" reads as a year followed by a literal 'y'.
        pattern.remove_prefix(token->text.size());
    }
}

} // namespace

std::optional<DateValue> encodeDateTime(const DateTimeParts& p) {
    // Each field is range-checked, and the day is checked against its month's length, so day 29 of
    // month 2 passes only in leap years.
    const bool valid = p.year >= 1 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
                       p.day <= daysInMonth(p.year, p.month) && p.hour >= 0 && p.hour <= 23 &&
                       p.minute >= 0 && p.minute <= 59 && p.second >= 0 && p.second <= 59 &&
                       p.millisecond >= 0 && p.millisecond <= 999;
    if (!valid)
        return std::nullopt;
    const double day = double(daysFromCivil(p.year, unsigned(p.month), unsigned(p.day)) - kZeroDay);
    const double time =
        double(((std::int64_t(p.hour) * 60 + p.minute) * 60 + p.second) * 1000 + p.millisecond) /
        double(kMillisecondsPerDay);
    // Day 0 takes the first branch, so the zero date itself counts forward with a positive
    // fraction.
    return day >= 0 ? day + time : day - time;
}

DateTimeParts decodeDateTime(DateValue value) {
    // NaN and infinities become the zero date.
    if (!std::isfinite(value))
        value = kZeroDate;
    constexpr double lastMillisecond = double(kMillisecondsPerDay - 1) / double(kMillisecondsPerDay);
    // The value is clamped to the first and last millisecond of the supported range, so rounding
    // cannot carry it outside the years 1 to 9999.
    value = std::clamp(value, double(kFirstDay) - lastMillisecond, double(kLastDay) + lastMillisecond);
    // Truncating toward zero fits the sign convention: -1.25 gives day -1 and a fraction of 0.25.
    std::int64_t day = std::int64_t(value); // toward zero
    // Rounded half away from zero: the product is below 2^27, so taking its whole part off is exact.
    const double exact = std::fabs(value - double(day)) * double(kMillisecondsPerDay);
    auto milliseconds = std::uint32_t(exact);
    // The rounding works on the absolute fraction, so 0.5 gives 43200000 ms, which is 12:00, on
    // either side of zero.
    if (exact - double(milliseconds) >= 0.5)
        ++milliseconds;
    // A fraction within half a millisecond of 1 rounds up to a whole day, which becomes midnight
    // of the next day. Day -1 at 23:59:59.9996 likewise becomes day 0 at 00:00.
    if (milliseconds >= kMillisecondsPerDay) {
        milliseconds -= kMillisecondsPerDay;
        ++day;
    }
    DateTimeParts parts;
    // Adding kZeroDay turns the count back into days since 1970 for civilFromDays.
    civilFromDays(day + kZeroDay, parts);
    parts.millisecond = int(milliseconds % 1000);
    parts.second = int(milliseconds / 1000 % 60);
    parts.minute = int(milliseconds / 60000 % 60);
    // milliseconds is below 86400000 here, so the hour is at most 23.
    parts.hour = int(milliseconds / 3600000);
    return parts;
}

void appendDateTime(std::string& out, DateValue value, std::string_view pattern) {
    DateTimeParts parts = decodeDateTime(value);
    walkPattern(
        pattern,
        [&](const Token& token) {
            // Four bytes hold the widest token, the year.
            char digits[4];
            out.append(digits, writeField(digits, parts, token.field));
        },
        [&](char literal) { out.push_back(literal); });
}

// m_length adds up the token widths and literals: "yyyy-mm-dd" gives 4+1+2+1+2 = 10.
DateTimeFormat::DateTimeFormat(std::string_view pattern) {
    walkPattern(
        pattern,
        [&](const Token& token) {
            // The field is stored as its small number, and the literal slot is 0 and unused.
            m_steps.push_back({std::uint8_t(token.field), 0});
            m_length += token.text.size();
        },
        [&](char literal) {
            m_steps.push_back({kLiteralStep, literal});
            ++m_length;
        });
}

char* DateTimeFormat::write(char* out, DateValue value) const {
    // The value is decoded once per call, and each step then only copies digits or one character.
    DateTimeParts parts = decodeDateTime(value);
    for (const Step& step : m_steps) {
        if (step.field == kLiteralStep)
            *out++ = step.literal;
        else
            out = writeField(out, parts, Field(step.field));
    }
    return out;
}

std::string formatDateTime(DateValue value, std::string_view pattern) {
    std::string result;
    appendDateTime(result, value, pattern);
    return result;
}

std::optional<DateValue> parseDateTime(std::string_view text, std::string_view pattern) {
    DateTimeParts parts;
    bool matches = true;
    walkPattern(
        pattern,
        [&](const Token& token) {
            const size_t width = token.text.size();
            // Each token needs exactly its width in digits, so "5" cannot fill "mm" and a
            // one-digit month does not parse. After a mismatch, every later callback does nothing.
            if (!matches || text.size() < width ||
                !std::all_of(text.begin(), text.begin() + width,
                             [](char c) { return c >= '0' && c <= '9'; })) {
                matches = false;
                return;
            }
            int value = 0;
            for (char c : text.substr(0, width))
                value = value * 10 + (c - '0');
            // Fields the pattern lacks keep the DateTimeParts defaults, so a pattern of only
            // "hh:nn" gives a time on 1899-12-30.
            fieldOf(parts, token.field) = value;
            text.remove_prefix(width);
        },
        [&](char literal) {
            // Once matches is false it stays false, and the rest of the text is left alone.
            matches = matches && !text.empty() && text.front() == literal;
            if (matches)
                text.remove_prefix(1);
        });
    // Text left over after the pattern also rejects the match.
    if (!matches || !text.empty())
        return std::nullopt;
    // Range checks, such as month 13 or day 31 in a 30-day month, happen in encodeDateTime.
    return encodeDateTime(parts);
}

DateValue nowLocal() {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // Whole seconds go to localtime_r, and the milliseconds are taken from the same count below.
    const std::time_t seconds = std::time_t(sinceEpoch.count() / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    const DateTimeParts parts{local.tm_year + 1900,
                              local.tm_mon + 1,
                              local.tm_mday,
                              local.tm_hour,
                              local.tm_min,
                              std::min(local.tm_sec, 59),
                              int(sinceEpoch.count() % 1000)};
    // A local year outside 1 to 9999 falls back to the zero date.
    return encodeDateTime(parts).value_or(kZeroDate);
}

} // namespace tessix

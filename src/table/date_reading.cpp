/*
 * Reads the text of a date cell into a DateValue according to the table's date format setting. The
 * parsing helpers each take a string_view by reference and remove what they recognize from its
 * front, so a parser chains them left to right and finally checks that nothing is left. The
 * automatic format keeps its detected order in the caller's detectedOrder across calls, so the
 * caller resets it to kDetectedNone for each load. The import formats throw Error on bad text,
 * while the others fall back to the zero date.
 */
#include "table/date_reading.h"

#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <array>

namespace tessix {

namespace {

enum class Order { YearMonthDay, MonthDayYear, DayMonthYear };

// What a year written with at most two digits stands for.
enum class ShortYears { CenturyWindow, TwentyPrefix };

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Two-digit years are windowed: 0 to 49 get 2000 added, 50 to 99 get 1900 added, and larger values
// pass unchanged.
int centuryWindow(int year) {
    return year < 50 ? 2000 + year : (year < 100 ? 1900 + year : year);
}

// A run of up to nine digits at the front of `s`, consumed; nothing (and `s` untouched) otherwise.
std::optional<int> takeNumber(std::string_view& s, size_t* digits = nullptr) {
    size_t n = 0;
    int value = 0;
    // Nine digits at most keep the value below 10^9, within int; a tenth digit returns before
    // remove_prefix, so `s` stays as it was.
    while (n < s.size() && isDigit(s[n])) {
        if (n == 9)
            return std::nullopt;
        value = value * 10 + (s[n] - '0');
        ++n;
    }
    if (n == 0)
        return std::nullopt;
    s.remove_prefix(n);
    if (digits)
        *digits = n;
    return value;
}

bool take(std::string_view& s, char c) {
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

// Only spaces count as blanks; the result says whether any were removed.
bool takeBlanks(std::string_view& s) {
    size_t n = s.find_first_not_of(' ');
    n = n == std::string_view::npos ? s.size() : n;
    s.remove_prefix(n);
    return n > 0;
}

// The C locale's month names, full or abbreviated to three letters.
std::optional<int> takeMonthName(std::string_view& s) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    size_t n = 0;
    while (n < s.size() && isLetter(s[n]))
        ++n;
    // The whole letter run must match: "mar" and "march" give 3, but "marc" or "ma" give nothing
    // and leave `s` as it was.
    std::string word = toLowerAscii(s.substr(0, n));
    for (size_t i = 0; i < kMonths.size(); ++i) {
        if (word == kMonths[i] || (word.size() == 3 && kMonths[i].starts_with(word))) {
            s.remove_prefix(n);
            return int(i + 1);
        }
    }
    return std::nullopt;
}

// Three date numbers in the given order, consumed from the front of `s`.
std::optional<DateTimeParts> takeDate(std::string_view& s, Order order, char separator, ShortYears shortYears,
                                      bool monthNames = false) {
    // The day takes whichever position is left: for month/day/year, month 0 and year 2 leave 3 - 0
    // - 2 = 1.
    const size_t monthPosition = order == Order::MonthDayYear ? 0 : 1;
    const size_t yearPosition = order == Order::YearMonthDay ? 0 : 2;
    std::array<int, 3> numbers{};
    size_t yearDigits = 0;
    for (size_t i = 0; i < 3; ++i) {
        // On failure `s` may already be partly consumed; callers discard it then.
        if (i > 0 && !take(s, separator))
            return std::nullopt;
        size_t digits = 0;
        std::optional<int> number;
        // A month name leaves digits at 0, but names are only read at the month position, so
        // yearDigits is unaffected.
        if (monthNames && i == monthPosition && !s.empty() && isLetter(s.front()))
            number = takeMonthName(s);
        else
            number = takeNumber(s, &digits);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
        if (i == yearPosition)
            yearDigits = digits;
    }
    DateTimeParts parts;
    parts.month = numbers[monthPosition];
    parts.year = numbers[yearPosition];
    parts.day = numbers[3 - monthPosition - yearPosition];
    // Only the digit count matters: "75" becomes 1900 + 75 under the window or 2000 + 75 with the
    // prefix, while "0075" has four digits and stays 75.
    if (yearDigits <= 2)
        parts.year = shortYears == ShortYears::CenturyWindow ? centuryWindow(parts.year) : 2000 + parts.year;
    return parts;
}

// Milliseconds from the digits after a decimal point: the first three count.
std::optional<int> takeMilliseconds(std::string_view& s) {
    size_t digits = 0;
    while (digits < s.size() && isDigit(s[digits]))
        ++digits;
    if (digits == 0)
        return std::nullopt;
    int value = 0;
    // ".5" gives 500 and ".1234" gives 123: digits past the third are consumed but dropped without
    // rounding.
    for (size_t i = 0; i < 3; ++i)
        value = value * 10 + (i < digits ? s[i] - '0' : 0);
    s.remove_prefix(digits);
    return value;
}

// "h:n[:s[.zzz]]" with an optional "AM" / "PM", consumed from the front of `s` into `parts`.
bool takeTime(std::string_view& s, DateTimeParts& parts) {
    std::optional<int> hour = takeNumber(s);
    // Hour and minute are required; seconds and milliseconds keep whatever `parts` already holds
    // when absent.
    if (!hour || !take(s, ':'))
        return false;
    std::optional<int> minute = takeNumber(s);
    if (!minute)
        return false;
    parts.hour = *hour;
    parts.minute = *minute;
    if (take(s, ':')) {
        std::optional<int> second = takeNumber(s);
        if (!second)
            return false;
        parts.second = *second;
        if (take(s, '.')) {
            std::optional<int> millisecond = takeMilliseconds(s);
            if (!millisecond)
                return false;
            parts.millisecond = *millisecond;
        }
    }
    // A blank before the marker is optional, so "10:30PM" and "10:30 pm" both match.
    takeBlanks(s);
    if (s.size() >= 2 && (equalsIgnoreCase(s.substr(0, 2), "AM") || equalsIgnoreCase(s.substr(0, 2), "PM"))) {
        // With a marker the hour must be 1 to 12; 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes
        // 15.
        if (parts.hour < 1 || parts.hour > 12)
            return false;
        const bool pm = equalsIgnoreCase(s.substr(0, 2), "PM");
        parts.hour = parts.hour % 12 + (pm ? 12 : 0);
        s.remove_prefix(2);
    }
    return true;
}

// A whole text of a date in the given order and an optional time of day.
std::optional<DateValue> readDateAndTime(std::string_view text, Order order, char separator) {
    std::string_view s = trimView(text);
    std::optional<DateTimeParts> parts = takeDate(s, order, separator, ShortYears::CenturyWindow);
    if (!parts)
        return std::nullopt;
    // A time is read only after at least one blank; text that continues right after the date fails
    // the emptiness check below.
    if (takeBlanks(s) && !s.empty() && !takeTime(s, *parts))
        return std::nullopt;
    takeBlanks(s);
    if (!s.empty())
        return std::nullopt;
    return encodeDateTime(*parts);
}

// Judged from the first cell only. A '-' at index 4 fits a four-digit year first, and a blank at
// index 10 fits a ten-character date followed by a time. Otherwise the first character decides
// between day-first and month-first with AM/PM.
int detectOrder(std::string_view text) {
    if (text.size() > 4 && text[4] == '-')
        return kDetectedYearMonthDay;
    if (text.size() > 10 && text[10] == ' ')
        return kDetectedMonthDayYear;
    if (!text.empty() && isDigit(text.front()))
        return kDetectedDayMonthYear;
    return kDetectedMonthDayYearAmPm;
}

DateValue readAutomatic(std::string_view text, int& detectedOrder) {
    if (detectedOrder == kDetectedNone)
        detectedOrder = detectOrder(text);
    std::optional<DateValue> value;
    // Both month-first codes share the default branch; takeTime accepts an AM/PM marker in either.
    switch (detectedOrder) {
    case kDetectedYearMonthDay:
        // The fixed-position agent form is tried before the general year-month-day reading, which
        // handles everything else in that order.
        value = readAgentDateTime(text);
        if (!value)
            value = readDateAndTime(text, Order::YearMonthDay, '-');
        break;
    case kDetectedDayMonthYear:
        value = readDateAndTime(text, Order::DayMonthYear, '/');
        break;
    default:
        value = readDateAndTime(text, Order::MonthDayYear, '/');
        break;
    }
    // An unreadable cell gives the zero date; detectedOrder keeps the first cell's order even when
    // later cells are written differently.
    return value.value_or(kZeroDate);
}

[[noreturn]] void throwInvalidDate(std::string_view text) {
    throw Error("\"" + std::string(text) + "\" is not a valid date");
}

int importNumber(std::string_view part, std::string_view text) {
    std::optional<std::int64_t> number = parseInt(part);
    // Negative values and values above 1,000,000 are rejected here; the range of each part is left
    // to encodeDateTime.
    if (!number || *number < 0 || *number > 1000000)
        throwInvalidDate(text);
    return int(*number);
}

// The time part of an import date: hours, minutes, seconds (optionally with a fraction) and milliseconds
// separated by ":"; absent parts are 0.
void readImportTime(std::string_view timePart, std::string_view text, DateTimeParts& parts) {
    std::vector<std::string_view> fields = splitView(timePart, ":");
    if (fields.size() > 4)
        throwInvalidDate(text);
    std::array<int*, 4> targets = {&parts.hour, &parts.minute, &parts.second, &parts.millisecond};
    // Parts go to hour, minute, second and millisecond in turn, so "12:30" sets only hour and
    // minute.
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = trimView(fields[i]);
        size_t point = field.find('.');
        // A fraction is allowed on seconds only, and its digits must run to the field's end:
        // "12:30:15.25" gives second 15 and millisecond 250. A fourth part overwrites that
        // millisecond.
        if (i == 2 && point != std::string_view::npos) {
            std::string_view fraction = field.substr(point + 1);
            std::optional<int> millisecond = takeMilliseconds(fraction);
            if (!millisecond || !fraction.empty())
                throwInvalidDate(text);
            parts.millisecond = *millisecond;
            field = field.substr(0, point);
        }
        *targets[i] = importNumber(field, text);
    }
}

DateValue readImportDate(std::string_view text, Order order) {
    // Without a blank, substr with npos takes the whole text as the date part.
    size_t blank = text.find(' ');
    std::string_view datePart = text.substr(0, blank);
    if (datePart.find('/') == std::string_view::npos)
        throw Error("k-Date format should contain a forward slash");
    std::vector<std::string_view> fields = splitView(datePart, "/");
    if (fields.size() != 3)
        throw Error("k-Date does not have 3 parts");
    DateTimeParts parts;
    const bool monthFirst = order == Order::MonthDayYear;
    parts.month = importNumber(fields[monthFirst ? 0 : 1], text);
    parts.day = importNumber(fields[monthFirst ? 1 : 0], text);
    // The year passes through the window whatever its digit count, so only values below 100
    // change.
    parts.year = centuryWindow(importNumber(fields[2], text));
    if (blank != std::string_view::npos) {
        std::string_view timePart = trimView(text.substr(blank + 1));
        if (!timePart.empty())
            readImportTime(timePart, text, parts);
    }
    // Out-of-range parts, such as month 13, are refused by encodeDateTime and reported as an
    // invalid date.
    std::optional<DateValue> value = encodeDateTime(parts);
    if (!value)
        throwInvalidDate(text);
    return *value;
}

DateValue readRegional(std::string_view text) {
    std::string_view s = trimView(text);
    // Everything from the first blank on, the time included, is cut off before the date is read.
    s = s.substr(0, s.find(' '));
    std::optional<DateTimeParts> parts =
        takeDate(s, Order::MonthDayYear, '/', ShortYears::TwentyPrefix, true);
    if (!parts || !s.empty())
        return kZeroDate;
    return encodeDateTime(*parts).value_or(kZeroDate);
}

} // namespace

std::optional<DateValue> readAgentDateTime(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00 00:00:00.000";
    if (text.size() != kShape.size())
        return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        // Each '0' in kShape stands for any digit and every other character must match exactly, so
        // a 'T' in place of the blank fails here.
        if (kShape[i] == '0' ? !isDigit(text[i]) : text[i] != kShape[i])
            return std::nullopt;
    }
    auto number = [text](size_t at, size_t length) {
        int value = 0;
        for (size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    // Fields sit at fixed offsets: year 0-3, month 5-6, day 8-9, hour 11-12, minute 14-15, second
    // 17-18 and milliseconds 20-22.
    return encodeDateTime({number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2),
                           number(17, 2), number(20, 3)});
}

std::optional<DateValue> readIsoDateTime(std::string_view text) {
    if (std::optional<DateValue> value = readAgentDateTime(text))
        return value;
    // The copy lets every 'T', wherever it stands, be replaced before the general year-month-day
    // reading.
    std::string spaced(text);
    for (char& c : spaced) {
        if (c == 'T')
            c = ' ';
    }
    return readDateAndTime(spaced, Order::YearMonthDay, '-');
}

DateValue readDateCell(std::string_view text, int dateFormat, int& detectedOrder, Reporter& reporter) {
    // detectedOrder is read and written only under the automatic format.
    switch (dateFormat) {
    case kDateFormatAutomatic:
        return readAutomatic(text, detectedOrder);
    case kDateFormatMonthDayYear:
        return readImportDate(text, Order::MonthDayYear);
    case kDateFormatDayMonthYear:
        return readImportDate(text, Order::DayMonthYear);
    case kDateFormatRegional:
        return readRegional(text);
    case kDateFormatIso:
        return readIsoDateTime(text).value_or(kZeroDate);
    default:
        reporter.showNotice("could not convert date: " + std::string(text));
        return kZeroDate;
    }
}

} // namespace tessix

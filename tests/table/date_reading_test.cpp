/*
 * Tests readDateCell under each date format setting: automatic, a chosen slash order for imports,
 * regional, ISO and any other value. With kDateFormatAutomatic, the caller keeps one detected
 * variable for a whole load. The first cell sets it, and later cells must match that order or read
 * as kZeroDate. The other formats leave detected alone. Bad text either gives kZeroDate, with or
 * without a notice, or throws for the import formats; RecordingReporter captures any notices.
 */
#include "table/date_reading.h"
#include "table_test_support.h"
#include "util/error.h"
#include "util/reporter.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// Builds the expected DateValue from calendar parts through encodeDateTime, the same encoder the
// reader's results are compared with.
DateValue at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0) {
    return *encodeDateTime({year, month, day, hour, minute, second, millisecond});
}

struct DateCase {
    const char* text;
    // The kDetected... value that readDateCell should leave in the detected variable after reading
    // text.
    int detected;
    DateValue value;
};

// Each case starts from kDetectedNone, so every string is the first cell of its own load.
TEST(AutomaticDates, DetectTheOrderFromTheFirstCell) {
    const DateCase cases[] = {
        {"2010-02-09 13:01:43.012", kDetectedYearMonthDay, at(2010, 2, 9, 13, 1, 43, 12)},
        {"2010-02-09", kDetectedYearMonthDay, at(2010, 2, 9)},
        {"02/09/2010 13:01:43", kDetectedMonthDayYear, at(2010, 2, 9, 13, 1, 43)},
        {"9/2/2010 13:01", kDetectedDayMonthYear, at(2010, 2, 9, 13, 1)},
        {"9/2/10", kDetectedDayMonthYear, at(2010, 2, 9)},
        {" 2/9/2010 1:01:43 PM", kDetectedMonthDayYearAmPm, at(2010, 2, 9, 13, 1, 43)},
        {"2010-02-30 10:00", kDetectedYearMonthDay, kZeroDate},
        {"2010-02-30 10:00:00.000", kDetectedYearMonthDay, kZeroDate},
        {"0049-02-09 00:00:00.000", kDetectedYearMonthDay, at(49, 2, 9)},
        {"2010-2-9 7:05", kDetectedYearMonthDay, at(2010, 2, 9, 7, 5)},
        {"2010-02-09 soon", kDetectedYearMonthDay, kZeroDate},
    };
    RecordingReporter reporter;
    for (const DateCase& c : cases) {
        int detected = kDetectedNone;
        EXPECT_DOUBLE_EQ(readDateCell(c.text, kDateFormatAutomatic, detected, reporter), c.value) << c.text;
        EXPECT_EQ(detected, c.detected) << c.text;
    }
}

TEST(AutomaticDates, KeepTheDetectedOrderForTheWholeLoad) {
    RecordingReporter reporter;
    int detected = kDetectedNone;
    // This first cell fixes month-day-year for the rest of the load.
    readDateCell("02/09/2010 13:01:43", kDateFormatAutomatic, detected, reporter);
    EXPECT_DOUBLE_EQ(readDateCell("12/31/2010 00:00:00", kDateFormatAutomatic, detected, reporter),
                     at(2010, 12, 31));
    // A year-month-day cell after the order is fixed does not switch it; it reads as kZeroDate.
    EXPECT_DOUBLE_EQ(readDateCell("2010-12-31 00:00:00", kDateFormatAutomatic, detected, reporter),
                     kZeroDate);
    EXPECT_EQ(detected, kDetectedMonthDayYear);
}

TEST(ImportDates, ReadTheOrderTheUserChoseWithTwoDigitYearsAroundTheCenturyWindow) {
    RecordingReporter reporter;
    int detected = kDetectedNone;
    // With a chosen order, two-digit years split at 50: 49 reads as 2049 and 50 reads as 1950. A
    // colon before the milliseconds is accepted, so ":120" is 120 ms.
    EXPECT_DOUBLE_EQ(readDateCell("2/9/49 13:01:43:120", kDateFormatMonthDayYear, detected, reporter),
                     at(2049, 2, 9, 13, 1, 43, 120));
    // A lone hour is accepted after the date, giving 07:00.
    EXPECT_DOUBLE_EQ(readDateCell("9/2/50 7", kDateFormatDayMonthYear, detected, reporter),
                     at(1950, 2, 9, 7));
    // A fraction of a second is read as a decimal, so ".5" becomes 500 ms rather than 5 ms.
    EXPECT_DOUBLE_EQ(readDateCell("09/02/2010 13:01:43.5", kDateFormatDayMonthYear, detected, reporter),
                     at(2010, 2, 9, 13, 1, 43, 500));
    // Explicit formats never set detected; it stays kDetectedNone.
    EXPECT_EQ(detected, kDetectedNone);
}

// Import formats throw instead of returning kZeroDate. The message depends on what is wrong: no
// slash, not three parts, or parts that are not a valid date, such as month 13 or a non-number.
TEST(ImportDates, FailTheLoadForTextThatIsNoSlashDate) {
    RecordingReporter reporter;
    int detected = kDetectedNone;
    auto messageOf = [&](const char* text) {
        return errorMessageOf([&] { readDateCell(text, kDateFormatMonthDayYear, detected, reporter); });
    };
    EXPECT_EQ(messageOf("2010-02-09 10:00"), "k-Date format should contain a forward slash");
    EXPECT_EQ(messageOf("2/9 10:00"), "k-Date does not have 3 parts");
    EXPECT_EQ(messageOf("13/9/2010"), "\"13/9/2010\" is not a valid date");
    EXPECT_EQ(messageOf("2/x/2010"), "\"2/x/2010\" is not a valid date");
}

// Regional reading keeps only the date part; the 13:01 is dropped.
TEST(RegionalDates, ReadMonthDayYearAndDropTheTime) {
    RecordingReporter reporter;
    int detected = kDetectedNone;
    EXPECT_DOUBLE_EQ(readDateCell("2/9/2010 13:01", kDateFormatRegional, detected, reporter), at(2010, 2, 9));
    // Here the two-digit year 99 reads as 2099, a different result from the import formats above.
    // Month names are accepted, abbreviated or in full and in any case.
    EXPECT_DOUBLE_EQ(readDateCell("Feb/9/99", kDateFormatRegional, detected, reporter), at(2099, 2, 9));
    EXPECT_DOUBLE_EQ(readDateCell("february/9/2010", kDateFormatRegional, detected, reporter),
                     at(2010, 2, 9));
    // Year-month-day text is not a regional date and gives kZeroDate.
    EXPECT_DOUBLE_EQ(readDateCell("2010-02-09", kDateFormatRegional, detected, reporter), kZeroDate);
}

// ISO reading treats the T between date and time as a blank. Text that is not year-month-day gives
// kZeroDate without any message.
TEST(IsoDates, ReadTAsABlank) {
    RecordingReporter reporter;
    int detected = kDetectedNone;
    EXPECT_DOUBLE_EQ(readDateCell("2010-02-09T13:01:43.012", kDateFormatIso, detected, reporter),
                     at(2010, 2, 9, 13, 1, 43, 12));
    EXPECT_DOUBLE_EQ(readDateCell("2010-02-09", kDateFormatIso, detected, reporter), at(2010, 2, 9));
    EXPECT_DOUBLE_EQ(readDateCell("09/02/2010", kDateFormatIso, detected, reporter), kZeroDate);
    EXPECT_TRUE(reporter.messages().empty());
}

TEST(OtherDateFormats, GiveTheZeroDateWithANotice) {
    RecordingReporter reporter;
    int detected = kDetectedNone;
    // 3 matches none of the named formats, so the cell is kZeroDate and the text is reported once
    // as a notice.
    EXPECT_DOUBLE_EQ(readDateCell("2010-02-09", 3, detected, reporter), kZeroDate);
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Notice),
              (std::vector<std::string>{"could not convert date: 2010-02-09"}));
}

} // namespace
} // namespace tessix

/*
 * Checks turning import source file names and command-line date switches into concrete names and
 * dates. The helper at builds a DateValue from calendar parts with zero milliseconds. The tests
 * expand bracketed date variables, parse date switches and offsets, check the required extensions
 * and find a table name after .txt in a file name.
 */
#include "import/source_file_names.h"
#include "util/error_of.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::errorOf;

DateValue at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return *encodeDateTime({year, month, day, hour, minute, second, 0});
}

TEST(SourceFileNames, DateVariablesFromTheGivenTime) {
    const DateValue when = at(2024, 3, 7, 9, 5, 4);
    // Two-letter variables pad to two digits and one-letter ones do not: on 7 March 2024 at
    // 09:05:04, [dd] gives 07, [d] gives 7 and [yy] gives 24, and each repeated variable is
    // expanded.
    const std::pair<const char*, const char*> cases[] = {
        {"orders_[yyyy]-[mm]-[dd].tsv", "orders_2024-03-07.tsv"},
        {"[d].[m].[yy] [hh]h[ii]m[ss]s.tsv", "7.3.24 09h05m04s.tsv"},
        {"plain.tsv", "plain.tsv"},
        {"[dd][dd]", "0707"},
    };
    for (const auto& [name, expanded] : cases)
        EXPECT_EQ(expandDateVariables(name, when), expanded) << name;
}

TEST(SourceFileNames, DateSwitchForms) {
    for (const char* value : {"2024-03-07", "20240307", "2024/03/07"})
        EXPECT_EQ(dateOfDateSwitch(value), at(2024, 3, 7)) << value;
    // Only year-first forms with a four-digit year and a two-digit month and day are accepted, so
    // a day-first date, unpadded parts, 30 February, a word and an empty value all give the same
    // message.
    for (const char* value : {"07-03-2024", "2024-3-7", "2024-02-30", "yesterday", ""})
        EXPECT_EQ(errorOf([&] { dateOfDateSwitch(value); }),
                  "invalid date " + std::string(value) + ". Date format= yyyymmdd / yyyy-mm-dd / yyyy/mm/dd")
            << value;
}

TEST(SourceFileNames, DateOffsetMovesEitherBase) {
    const DateValue now = at(2024, 3, 7, 15, 30);
    EXPECT_EQ(importFileDate(std::nullopt, std::nullopt, now), now);
    EXPECT_EQ(importFileDate(std::nullopt, "-1", now), at(2024, 3, 6, 15, 30));
    // With a date switch, the offset moves from that date's midnight, so 1 January 2024 minus one
    // is 31 December 2023; without one it moves from now and keeps 15:30.
    EXPECT_EQ(importFileDate("2024-01-01", "-1", now), at(2023, 12, 31));
    EXPECT_EQ(errorOf([&] { importFileDate(std::nullopt, "two", now); }), "invalid dateoffset two");
    // 1 March 2024 minus one day lands on the leap day, 29 February.
    EXPECT_EQ(expandDateVariables("x_[yyyy][mm][dd].tsv", importFileDate("20240301", "-1", now)),
              "x_20240229.tsv");
}

TEST(SourceFileNames, RequiredExtensions) {
    EXPECT_NO_THROW(checkTsvExtension("/data/a.TSV"));
    // Case is ignored, but only the last extension counts.
    EXPECT_EQ(errorOf([] { checkTsvExtension("/data/a.tsv.txt"); }), "File does not have a .TSV extension");
    for (const char* name : {"a.xml", "b.CDS"})
        EXPECT_NO_THROW(checkXmlExtension(name)) << name;
    EXPECT_EQ(errorOf([] { checkXmlExtension("a.tsv"); }), "File does not have a .CDS or .XML extension");
}

TEST(SourceFileNames, TableNameAfterTxt) {
    // The text after .txt, with or without an underscore and in any case, up to .tsv is the table
    // name, while .txt anywhere else in the name or path gives none.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"export.txt_orders.tsv", "orders"},    {"/in/export.TXT_order lines.tsv", "order lines"},
        {"/in/export.txtorders.tsv", "orders"}, {"/in/orders.tsv", std::nullopt},
        {"/in/a.txt.tsv", std::nullopt},        {"/in.txt/orders.tsv", std::nullopt},
    };
    for (const auto& [file, table] : cases)
        EXPECT_EQ(tableNameOfTsvFileName(file), table) << file;
}

} // namespace
} // namespace tessix

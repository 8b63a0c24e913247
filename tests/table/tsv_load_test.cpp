/*
 * Loads tab-separated text into a ClientTable and checks the resulting columns, rows and reporter
 * messages. Each TsvLoad test gets a fresh RecordingReporter and a ClientTable built on it. The
 * member table refers to that object's table, so it shows whatever the latest load left there.
 * Loads take a string whose first line is the schema, a list of lines with or without a schema
 * line, or a file with options for date order, custom schema, fixed width, row limit and schema
 * only. Other tests cover typing a value into a cell, handing a result to another object, and
 * splitting fixed-width lines at tabs.
 */
#include "table/cell_conversion.h"
#include "table/client_table.h"
#include "table_test_support.h"
#include "util/error.h"
#include "util/reporter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tessix {
namespace {

using Kind = RecordingReporter::Kind;

// TESSIX_FIXTURES_DIR is a macro defined outside this file; people.tsv and people_fixed.txt are
// read from its table folder.
const std::string kFixtures = std::string(TESSIX_FIXTURES_DIR) + "/table/";

DateValue at(int year, int month, int day, int hour = 0, int minute = 0) {
    // Seconds and milliseconds are always 0. The encoded result is dereferenced, so the parts must
    // form a valid date.
    return *encodeDateTime({year, month, day, hour, minute, 0, 0});
}

class TsvLoad : public ::testing::Test {
protected:
    RecordingReporter reporter;
    ClientTable cds{reporter, "cdsSource11"};
    // Members are built in declaration order: reporter, then cds using it, then table bound to
    // cds's table. Reordering them would hand cds an unbuilt reporter.
    const Table& table = cds.table();

    std::string text(size_t row, size_t column) const {
        // std::get throws std::bad_variant_access unless the cell holds a std::string, so this
        // helper suits text cells only.
        return std::get<std::string>(table.value(row, column));
    }
};

TEST_F(TsvLoad, LoadsATextWhoseFirstLineIsTheSchemaLine) {
    // The schema line gives name:kind[:width], and "note" has no kind. Lines may end in \r\n or
    // \n. "&lt;" decodes to "<" and the tab tag decodes to a tab. In row 2 the empty cell and the
    // single blank are kept as they are, not trimmed.
    cds.loadFromStringTsvViaXml("id:int\tname:nvarchar:10\tnote\r\n1\ta&lt;b\t<tessix:tab>x\n2\t\t \r\n");
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"id", "name", "note"}));
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(text(0, 1), "a<b");
    EXPECT_EQ(text(0, 2), "\tx");
    EXPECT_EQ(text(1, 1), "");
    EXPECT_EQ(text(1, 2), " ");
}

TEST_F(TsvLoad, AnotherObjectTakesTheResultWithoutItsPendingEdits) {
    cds.loadFromStringTsvViaXml("id:int\tname:nvarchar:10\r\n1\tAnn\r\n2\tBob\r\n");
    ClientTable main(reporter, "cdsExecSql");
    main.loadFromStringTsvViaXml("x:int\r\n7\r\n");
    // main now has a posted appended row in its change log. takeResultOf must replace the log
    // along with the schema and rows.
    main.editor().append();
    main.editor().post();
    main.takeResultOf(cds);
    EXPECT_EQ(columnNames(main.table()), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(main.table().rowCount(), 2u);
    EXPECT_TRUE(main.editor().changeLog().empty());
    EXPECT_TRUE(main.initialized());
    EXPECT_EQ(main.schemaLine(), "id:int\tname:nvarchar:10");
    // cds must end up closed and uninitialized, so the result moved rather than being copied.
    EXPECT_FALSE(cds.table().isOpen()) << "the result moved, it was not copied";
    EXPECT_FALSE(cds.initialized());
}

TEST(TypedCellValue, WhatAUserTypesBecomesTheColumnsValue) {
    const Column number{"n", FieldKind::Integer};
    const Column large{"l", FieldKind::LargeInt};
    const Column amount{"a", FieldKind::Float};
    const Column flag{"f", FieldKind::Boolean};
    const Column when{"d", FieldKind::DateTime};
    const Column text{"t", FieldKind::WideString};
    // Blanks around a number are dropped, and "2,5" reads as 2.5 with a comma as the decimal
    // separator. "True" and "0" read as booleans.
    EXPECT_EQ(typedCellValue("42", number), Value(std::int32_t(42)));
    EXPECT_EQ(typedCellValue(" 9000000000 ", large), Value(std::int64_t(9000000000)));
    EXPECT_EQ(typedCellValue("2,5", amount), Value(2.5));
    EXPECT_EQ(typedCellValue("True", flag), Value(true));
    EXPECT_EQ(typedCellValue("0", flag), Value(false));
    EXPECT_EQ(typedCellValue("2024-02-29 13:45:00", when), Value(DateTimeCell{at(2024, 2, 29, 13, 45)}));
    EXPECT_TRUE(isNull(typedCellValue("", number))) << "an emptied number cell is NULL";
    EXPECT_EQ(typedCellValue("", text), Value(std::string())) << "an emptied text cell is an empty text";
    EXPECT_EQ(typedCellValue(" &lt; ", text), Value(std::string(" &lt; "))) << "typed text is kept as typed";
    // Text that does not parse as the column's kind throws Error; it is not stored as text or
    // null.
    EXPECT_THROW(typedCellValue("abc", number), Error);
    EXPECT_THROW(typedCellValue("maybe", flag), Error);
}

TEST_F(TsvLoad, StreamWithSchemaLineTrimsCellsAndDropsBlankLines) {
    // With the flag set, the first element is the schema line. Cells are trimmed, and the lines "
    // " and " , " give no rows, so only the rows for 1 and 2 remain.
    cds.loadFromSlTsvStreamViaXml({"id:int\tname", " 1 \t Anna ", "  ", " , ", "2\tBela"}, true);
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"id", "name"}));
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.value(0, 0), Value(std::int32_t(1)));
    EXPECT_EQ(text(0, 1), "Anna");
}

TEST_F(TsvLoad, StreamRefusesALastLineWithAnotherCellCount) {
    try {
        // The last line has 3 cells against a 2-column schema. The message states both counts and
        // ends with the schema line, and the table stays closed.
        cds.loadFromSlTsvStreamViaXml({"id:int\tname", "1\tAnna", "2\tBela\tGraz"}, true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Fields in schema line <> # of fields: Details: schema: 2 <> data: 3\r\nid:int\tname");
    }
    EXPECT_FALSE(table.isOpen());
}

TEST_F(TsvLoad, StreamWithoutSchemaLineMakesFieldsOf255CharactersFromTheLastLine) {
    // With no schema line the columns come from the last line: 3 cells give field1..field3, each
    // WideString of width 255. The first line has only 2 cells, so it is skipped and one error is
    // reported.
    cds.loadFromSlTsvStreamViaXml({"a\tb", "c\td\te"}, false);
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"field1", "field2", "field3"}));
    for (const Column& column : table.columns()) {
        EXPECT_EQ(column.kind, FieldKind::WideString);
        EXPECT_EQ(column.width, 255);
    }
    // The first line is short and skipped with the warning.
    ASSERT_EQ(table.rowCount(), 1u);
    EXPECT_EQ(text(0, 2), "e");
    EXPECT_EQ(reporter.texts(Kind::Error).size(), 1u);
}

TEST_F(TsvLoad, ImportsAFileWithItsOwnSchemaAndTheChosenDateOrder) {
    // As used in these calls, the arguments after the file are: custom-schema flag, date order,
    // schema text, fixed-width flag, row limit (-1 for none) and schema-only flag.
    cds.importFromTsvFileViaXml(kFixtures + "people.tsv", false, kDateFormatMonthDayYear, "", false, -1,
                                false);
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"id", "name", "born", "price"}));
    ASSERT_EQ(table.rowCount(), 4u);
    // The name comes through as UTF-8 bytes unchanged.
    EXPECT_EQ(text(1, 1), "B\xC3\xA9la");
    EXPECT_EQ(table.value(0, 2), Value(DateTimeCell{at(1975, 2, 9)}));
    EXPECT_EQ(table.value(1, 2), Value(DateTimeCell{at(2049, 12, 31, 23, 59)}));
    // An empty date cell in the file loads as null.
    EXPECT_TRUE(isNull(table.value(2, 2)));
    EXPECT_EQ(table.value(3, 3), Value(*Decimal::parse("0.5")));
    EXPECT_EQ(cds.dateFormat(), kDateFormatMonthDayYear);
    // A clean import reports nothing at all, not even an info line.
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(TsvLoad, ImportKeepsMaxRowsLinesCountingTheSchemaLine) {
    // The limit of 3 counts the schema line, so 3 lines give 2 data rows, and the info message
    // quotes 3.
    cds.importFromTsvFileViaXml(kFixtures + "people.tsv", false, kDateFormatMonthDayYear, "", false, 3,
                                false);
    EXPECT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(reporter.texts(Kind::Info), (std::vector<std::string>{"Loading 3 first rows"}));
}

TEST_F(TsvLoad, ImportWithCustomSchemaOrSchemaOnly) {
    // A custom schema is separated by commas and renames and retypes the columns. "b" has no kind,
    // so the born column keeps the date text as written in the file.
    cds.importFromTsvFileViaXml(kFixtures + "people.tsv", true, kDateFormatIso, "nr:int,label:nvarchar:5,b,c",
                                false, -1, false);
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"nr", "label", "b", "c"}));
    EXPECT_EQ(table.rowCount(), 4u);
    EXPECT_EQ(text(0, 2), "2/9/1975");

    // Schema only, with limit 100: the columns come from the file's own schema line and no rows
    // load.
    cds.importFromTsvFileViaXml(kFixtures + "people.tsv", false, kDateFormatIso, "", false, 100, true);
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"id", "name", "born", "price"}));
    EXPECT_EQ(table.rowCount(), 0u);
}

TEST_F(TsvLoad, ImportsAFixedWidthFileWithAutomaticFields) {
    // The "auto" schema with the fixed-width flag names the columns field1..field3. A line whose
    // last column is missing gives "" there.
    cds.importFromTsvFileViaXml(kFixtures + "people_fixed.txt", true, kDateFormatIso, "auto", true, -1,
                                false);
    EXPECT_EQ(columnNames(table), (std::vector<std::string>{"field1", "field2", "field3"}));
    ASSERT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(text(0, 1), "Anna");
    EXPECT_EQ(text(1, 2), "Graz");
    EXPECT_EQ(text(2, 0), "333");
    EXPECT_EQ(text(2, 2), "");
}

TEST_F(TsvLoad, ImportSaysHowManyRowsItLoadsWithThousandsGrouped) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tessix_table_many_rows.tsv";
    {
        std::ofstream out(file, std::ios::binary);
        out << "n:int\n";
        // Writes 1501 lines: the schema line and 1500 rows.
        for (int i = 0; i < 1500; ++i)
            out << "1\n";
    }
    cds.importFromTsvFileViaXml(file.string(), false, kDateFormatIso, "", false, 1000, false);
    // The file is removed before the checks, so a failed check does not leave it behind.
    std::filesystem::remove(file);
    EXPECT_EQ(reporter.texts(Kind::Info), (std::vector<std::string>{"Loading 1,000 first rows"}));
    // A limit of 1000 lines less the schema line gives 999 rows. The message groups the limit as
    // "1,000".
    EXPECT_EQ(table.rowCount(), 999u);
}

TEST(ConvertFixedWidthToTsv, InsertsATabBeforeEveryColumnStartOfTheFirstLine) {
    RecordingReporter reporter;
    ClientTable cds(reporter);
    std::vector<std::string> lines = {"", "ab  cd", "xy  zw", "x", ""};
    // Column starts come from "ab  cd": a column starts at offset 4, so each line gets a tab
    // there. "x" is shorter than 4 and gets its tab at the end. Empty lines stay empty.
    cds.convertFixedWidthToTsv(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"", "ab  \tcd", "xy  \tzw", "x\t", ""}));

    std::vector<std::string> empty = {"", ""};
    // With only empty lines the error goes to the reporter as "cds: no lines to convert" and
    // nothing is thrown.
    cds.convertFixedWidthToTsv(empty);
    EXPECT_EQ(reporter.texts(Kind::Error), (std::vector<std::string>{"cds: no lines to convert"}));
}

} // namespace
} // namespace tessix

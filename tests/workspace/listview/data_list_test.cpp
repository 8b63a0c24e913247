// The data-aware list without its window: the text copy, sorting by field type and by header clicks,
// filtering by a column's value, the columns file and the columns dialog's lists.

#include "table/table.h"
#include "util/error.h"
#include "util/temp_folder.h"
#include "util/text_file.h"
#include "workspace/listview/column_chooser.h"
#include "workspace/listview/data_list.h"
#include "workspace/listview/row_order.h"

#include <gtest/gtest.h>

namespace tessix {

// Lets GoogleTest print a ListColumn in failure messages as caption, width and alignment, adding
// "numeric" only when that flag is set, so a mismatch in the column lists below shows which
// setting differs.
void PrintTo(const ListColumn& column, std::ostream* out) {
    *out << column.caption << "," << column.width << (column.rightAligned ? ",right" : ",left")
         << (column.numeric ? ",numeric" : "");
}

namespace {

// A result as the agent sends it: the row number "AutoRowId" first, then the column "v" of the given kind
// holding these cells (texts are kept as they are, whatever the kind, to show unreadable values).
Table resultOf(FieldKind kind, const std::vector<Value>& cells) {
    // The key field comes first, so loading with "AutoRowId" finds it and "v" is always column 1
    // of the list.
    Table table;
    table.open({{"AutoRowId", FieldKind::Integer}, {"v", kind}});
    // Pre-increment numbers the rows 1, 2, 3 and so on; ColumnsMenuTogglesAColumnAtTheEnd expects
    // "1" as the first row's key text.
    std::int32_t number = 0;
    for (const Value& cell : cells)
        table.appendRow({++number, cell});
    return table;
}

std::vector<Value> texts(std::initializer_list<const char*> values) {
    std::vector<Value> cells;
    // Every value becomes a text cell, even for integer, float or date kinds, which is how the
    // sort cases feed unreadable entries such as "x" or "never".
    for (const char* value : values)
        cells.emplace_back(std::string(value));
    return cells;
}

DataList loaded(const Table& table) {
    DataList list;
    // EXPECT rather than ASSERT because the helper returns a value; a missing key fails the test,
    // but initColumns and fillListView still build the list from whatever was loaded.
    EXPECT_TRUE(list.loadDataIntoMemory(table, "AutoRowId"));
    list.initColumns();
    list.fillListView();
    return list;
}

// The texts of the visible rows in one column.
std::vector<std::string> shown(const DataList& list, size_t column = 1) {
    // Defaults to column 1, the "v" column of resultOf tables, skipping the key in column 0.
    std::vector<std::string> result;
    for (size_t item = 0; item < list.itemCount(); ++item)
        result.push_back(list.cellText(item, column));
    return result;
}

} // namespace

TEST(ListData, CopiesEveryCellAsTextWithTheKeyOfEachRow) {
    Table table;
    table.open({{"autorowid", FieldKind::Integer},
                {"when", FieldKind::DateTime},
                {"paid", FieldKind::Boolean},
                {"price", FieldKind::Float},
                {"total", FieldKind::Bcd},
                {"name", FieldKind::WideString},
                {"big", FieldKind::LargeInt}});
    // The date carries 42 milliseconds, shown as ".042"; the decimal "12.30" comes back as "12.3"
    // and the true flag as "True".
    table.appendRow({std::int32_t(7), DateTimeCell{encodeDateTime({2024, 2, 29, 13, 5, 9, 42}).value()}, true,
                     1.5, Decimal::parse("12.30").value(), std::string("Ann"), std::int64_t(-9000000000)});
    // Null cells and the empty string both turn into "", while false still reads "False".
    table.appendRow({std::int32_t(8), Value(), false, Value(), Value(), std::string(), Value()});
    DataList list;
    ASSERT_TRUE(list.loadDataIntoMemory(table, "AutoRowId"));
    const ListData& data = list.data();
    ASSERT_EQ(data.rowCount(), 2u);
    // The table spells the field "autorowid", so the key is found ignoring case, yet keyField
    // keeps the name as requested.
    EXPECT_EQ(data.keyField(), "AutoRowId");
    EXPECT_EQ(data.keyValue(0), 7);
    EXPECT_EQ(data.keyValue(1), 8);
    const std::vector<std::string> first = {
        "7", "2024-02-29 13:05:09.042", "True", "1.5", "12.3", "Ann", "-9000000000"};
    const std::vector<std::string> second = {"8", "", "False", "", "", "", ""};
    for (size_t field = 0; field < first.size(); ++field) {
        EXPECT_EQ(data.text(0, field), first[field]) << field;
        EXPECT_EQ(data.text(1, field), second[field]) << field;
    }

    // The copy does not follow later changes to the table.
    table.setValue(0, 5, std::string("Bob"));
    EXPECT_EQ(data.text(0, 5), "Ann");
}

TEST(ListData, WithoutTheKeyFieldTheRowsStayBlank) {
    Table table;
    table.open({{"id", FieldKind::Integer}, {"name", FieldKind::WideString}});
    table.appendRow({std::int32_t(1), std::string("Ann")});
    table.appendRow({std::int32_t(2), std::string("Bob")});
    DataList list;
    // With no field of the key's name the load reports failure, yet columns and items are still
    // built below.
    EXPECT_FALSE(list.loadDataIntoMemory(table, "AutoRowId"));
    EXPECT_EQ(missingKeyMessage("AutoRowId"), "primary key not found: AutoRowId");
    list.initColumns();
    list.fillListView();
    // After a failed load the key name is left empty rather than kept as requested.
    EXPECT_FALSE(list.hasKey());
    EXPECT_EQ(list.data().keyField(), "");
    ASSERT_EQ(list.itemCount(), 2u);
    EXPECT_EQ(list.cellText(0, 0), "");
    EXPECT_EQ(list.cellText(1, 1), "");
    EXPECT_EQ(list.columns().size(), 2u);

    // The next load with its key shows its rows again.
    EXPECT_TRUE(list.loadDataIntoMemory(resultOf(FieldKind::WideString, texts({"x"})), "AutoRowId"));
    list.initColumns();
    list.fillListView();
    EXPECT_EQ(list.cellText(0, 1), "x");
}

TEST(ListData, ClearDataEmptiesRowsButKeepsColumns) {
    DataList list = loaded(resultOf(FieldKind::WideString, texts({"a", "b"})));
    // clearData drops the rows and the field list but leaves the column setup in place.
    list.clearData();
    EXPECT_EQ(list.itemCount(), 0u);
    EXPECT_EQ(list.data().rowCount(), 0u);
    EXPECT_TRUE(list.data().fields().empty());
    ASSERT_EQ(list.columns().size(), 2u);
    // With no fields left, column 1 maps to no field, shown as -1.
    EXPECT_EQ(list.fieldOfColumn(1), -1);
}

TEST(RowOrder, EachFieldTypeSortsByItsOwnComparison) {
    struct Case {
        const char* name;
        FieldKind kind;
        std::vector<Value> cells;
        std::vector<std::string> ascending;
    };
    // Text and memo compare character by character ignoring case, so "B10" precedes "B9" and "10"
    // precedes "9"; booleans sort by their texts, "" < "False" < "True". Numbers are parsed: " 3 "
    // reads as 3, "x" and "1,5" as 0, "1e2" as 100. Date-times read "never" as 0 and "1899-12-29"
    // as -1, one day before the zero day, so it comes first.
    const Case cases[] = {
        {"text ignores case",
         FieldKind::WideString,
         texts({"b", "C", "a", "B10", "B9"}),
         {"a", "b", "B10", "B9", "C"}},
        {"memo is text", FieldKind::Memo, texts({"9", "10", "x"}), {"10", "9", "x"}},
        {"boolean is text", FieldKind::Boolean, {true, false, Value()}, {"", "False", "True"}},
        {"integers by value, unreadable as 0",
         FieldKind::Integer,
         texts({"10", "9", "x", "-1", " 3 "}),
         {"-1", "x", " 3 ", "9", "10"}},
        {"64-bit integers by value",
         FieldKind::LargeInt,
         {std::int64_t(10), std::int64_t(9), std::int64_t(-5000000000)},
         {"-5000000000", "9", "10"}},
        {"floats with '.', unreadable as 0",
         FieldKind::Float,
         texts({"2.5", "10", "1e2", "1,5", "-0.5"}),
         {"-0.5", "1,5", "2.5", "10", "1e2"}},
        {"decimals", FieldKind::Bcd, texts({"100.01", "99.999", "100"}), {"99.999", "100", "100.01"}},
        {"money", FieldKind::Currency, {12.5, 9.75, 100.0}, {"9.75", "12.5", "100"}},
        {"date-times, 'T' accepted, unreadable as 0",
         FieldKind::DateTime,
         texts({"2024-01-02 10:00:00.000", "2024-01-02T09:00:00.000", "never", "1899-12-29 00:00:00.000",
                "2023-12-31"}),
         {"1899-12-29 00:00:00.000", "never", "2023-12-31", "2024-01-02T09:00:00.000",
          "2024-01-02 10:00:00.000"}},
    };
    for (const Case& c : cases) {
        DataList list = loaded(resultOf(c.kind, c.cells));
        list.sortBy("v", true);
        EXPECT_EQ(shown(list), c.ascending) << c.name;
        list.sortBy("v", false);
        // The descending order must be the exact reverse, which holds here because no two cells in
        // any case compare equal.
        EXPECT_EQ(shown(list), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend())) << c.name;
    }
}

TEST(RowOrder, DateTimeTextsReadWithOrWithoutTime) {
    // The value counts days: 1899-12-31 is 1, so 1899-12-30 is 0, and noon adds half a day, giving
    // 1.5.
    EXPECT_EQ(dateTimeOrderValue("1899-12-31 12:00:00.000"), 1.5);
    // A 'T' between date and time and a missing millisecond part are both accepted.
    EXPECT_EQ(dateTimeOrderValue("1899-12-31T12:00:00"), 1.5);
    EXPECT_EQ(dateTimeOrderValue("1899-12-31"), 1.0);
    // Other date formats and the empty text are not read and give 0, the same as the zero day.
    EXPECT_EQ(dateTimeOrderValue("31.12.1899"), 0.0);
    EXPECT_EQ(dateTimeOrderValue(""), 0.0);
}

TEST(DataListSort, HeaderClicksSortAscendingThenReverse) {
    Table table;
    table.open(
        {{"AutoRowId", FieldKind::Integer}, {"n", FieldKind::Integer}, {"Order Date", FieldKind::DateTime}});
    const DateValue day = encodeDateTime({2024, 1, 1}).value();
    // Rows by key: 1 has n=2 and day+1, 2 has n=3 and day, 3 has n=1 and day+2; so n ascending and
    // date descending both give keys 3, 1, 2.
    table.appendRow({std::int32_t(1), std::int32_t(2), DateTimeCell{day + 1}});
    table.appendRow({std::int32_t(2), std::int32_t(3), DateTimeCell{day}});
    table.appendRow({std::int32_t(3), std::int32_t(1), DateTimeCell{day + 2}});
    DataList list = loaded(table);
    // The list is comma-separated and matched after trimming and ignoring case, so " order date "
    // names "Order Date"; "x" names no column and changes nothing.
    list.setDescendingColumns(" order date , x");
    auto keys = [&list] {
        std::vector<std::int64_t> result;
        for (size_t item = 0; item < list.itemCount(); ++item)
            result.push_back(list.data().keyValue(list.rowOfItem(item)));
        return result;
    };
    using Keys = std::vector<std::int64_t>;

    // The first click on a column not in the descending list sorts ascending; each further click
    // on the same column flips the order.
    list.columnClicked("n");
    EXPECT_EQ(keys(), (Keys{3, 1, 2}));
    EXPECT_EQ(list.sortedColumn(), 1);
    EXPECT_FALSE(list.sortedDescending());
    list.columnClicked("n");
    EXPECT_EQ(keys(), (Keys{2, 1, 3}));
    EXPECT_TRUE(list.sortedDescending());
    list.columnClicked("n");
    EXPECT_EQ(keys(), (Keys{3, 1, 2}));
    EXPECT_FALSE(list.sortedDescending());

    // A column of the descending list starts descending, then alternates.
    list.columnClicked("Order Date");
    EXPECT_EQ(keys(), (Keys{3, 1, 2}));
    EXPECT_TRUE(list.sortedDescending());
    EXPECT_EQ(list.sortedColumn(), 2);
    list.columnClicked("Order Date");
    EXPECT_EQ(keys(), (Keys{2, 1, 3}));
    EXPECT_FALSE(list.sortedDescending());
    list.columnClicked("Order Date");
    EXPECT_EQ(keys(), (Keys{3, 1, 2}));

    // Another column starts over with its first order.
    list.columnClicked("n");
    EXPECT_EQ(keys(), (Keys{3, 1, 2}));
    EXPECT_FALSE(list.sortedDescending());

    // Without a column of exactly that caption nothing happens.
    list.sortBy("N", false);
    EXPECT_EQ(keys(), (Keys{3, 1, 2}));
    // The ignored call also keeps the previous sorted column.
    EXPECT_EQ(list.sortedColumn(), 1);
}

TEST(DataListFilter, OffersTheTrimmedValuesWithEmptyAndFiltersInTableOrder) {
    DataList list = loaded(
        resultOf(FieldKind::WideString, {std::string("b"), std::string(" a "), Value(), std::string("a"),
                                         std::string("  "), std::string("B"), std::string("x&y")}));
    // Offered values are trimmed and unique: " a " and "a" merge, while "B" and "b" stay apart.
    // Null and blank-only cells share one "<empty>" entry, listed first.
    EXPECT_EQ(list.filterValues(1), (std::vector<std::string>{"<empty>", "a", "B", "b", "x&y"}));

    // Two clicks leave the column sorted descending, so the filters below show that they still
    // return rows in table order.
    list.columnClicked("v");
    list.columnClicked("v");
    ASSERT_EQ(list.sortedColumn(), 1);
    // Matches the null cell and the blank-only one; the null shows as "".
    list.filterBy(1, "<empty>");
    EXPECT_EQ(shown(list), (std::vector<std::string>{"", "  "}));
    // The chosen value is trimmed too, so " a" matches both " a " and "a"; filtering also resets
    // the sorted column to -1.
    list.filterBy(1, " a");
    EXPECT_EQ(shown(list), (std::vector<std::string>{" a ", "a"}));
    EXPECT_EQ(list.sortedColumn(), -1);
    // Matching is case-sensitive: "b" leaves out "B".
    list.filterBy(1, "b");
    EXPECT_EQ(shown(list), (std::vector<std::string>{"b"}));

    // The filter searches all loaded rows, not only the visible ones; clearing it shows all in table order.
    list.filterBy(1, "B");
    EXPECT_EQ(shown(list), (std::vector<std::string>{"B"}));
    // Refilling the list drops the filter and restores table order, with "b" first.
    list.fillListView();
    EXPECT_EQ(list.itemCount(), 7u);
    EXPECT_EQ(list.cellText(0, 1), "b");
}

TEST(DataListFilter, ManyValuesOfferTheFirst21InOrder) {
    std::vector<Value> cells;
    // Counts down from "v40" to "v01"; the zero padding makes text order agree with the numbers.
    for (int i = 40; i > 0; --i)
        cells.emplace_back(std::string("v") + (i < 10 ? "0" : "") + std::to_string(i));
    cells.emplace_back(std::string("v05")); // a repeat counts once
    DataList list = loaded(resultOf(FieldKind::WideString, cells));
    const std::vector<std::string> values = list.filterValues(1);
    // Of the 40 distinct values only the 21 lowest are offered, "v01" to "v21", though the table
    // lists them from "v40" down.
    ASSERT_EQ(values.size(), 21u);
    EXPECT_EQ(values.front(), "v01");
    EXPECT_EQ(values.back(), "v21");
}

TEST(DataListSort, FieldsOfTheSameNameShowAndSortTheirOwnValues) {
    Table table;
    table.open(
        {{"AutoRowId", FieldKind::Integer}, {"id", FieldKind::Integer}, {"ID", FieldKind::WideString}});
    table.appendRow({std::int32_t(1), std::int32_t(10), std::string("b")});
    table.appendRow({std::int32_t(2), std::int32_t(9), std::string("a")});
    DataList list = loaded(table);
    // Each column keeps its own field by position, so neither column shows the other's values.
    EXPECT_EQ(list.fieldOfColumn(1), 1);
    EXPECT_EQ(list.fieldOfColumn(2), 2);
    EXPECT_EQ(shown(list, 2), (std::vector<std::string>{"b", "a"}));
    // The exact caption picks the field: "ID" sorts the texts, "id" sorts numbers, so 9 precedes
    // 10.
    list.sortBy("ID", true);
    EXPECT_EQ(shown(list, 2), (std::vector<std::string>{"a", "b"}));
    list.sortBy("id", true);
    EXPECT_EQ(shown(list, 1), (std::vector<std::string>{"9", "10"}));
    EXPECT_EQ(list.filterValues(2), (std::vector<std::string>{"a", "b"}));
}

TEST(DataListFilter, AColumnWithoutFieldOffersNothingAndShowsNoRows) {
    DataList list = loaded(resultOf(FieldKind::WideString, texts({"a"})));
    // Toggling a name that is no field appends a column anyway, at index 2, bound to no field.
    list.toggleColumn("gone");
    ASSERT_EQ(list.fieldOfColumn(2), -1);
    EXPECT_TRUE(list.filterValues(2).empty());
    list.filterBy(2, "a");
    EXPECT_EQ(list.itemCount(), 0u);
}

TEST(ListColumns, FieldsGetTheDefaultsOfTheirType) {
    const std::vector<ListColumn> columns = columnsOfFields({{"id", FieldKind::Integer},
                                                             {"name", FieldKind::WideString},
                                                             {"at", FieldKind::DateTime},
                                                             {"price", FieldKind::Currency},
                                                             {"flag", FieldKind::Boolean}});
    // The order is caption, width, right-aligned, numeric. Integer and currency get 64 and are
    // right-aligned numbers; text gets 200, date-time 120, boolean 64 but left-aligned and not
    // numeric.
    const std::vector<ListColumn> expected = {{"id", 64, true, true},
                                              {"name", 200, false, false},
                                              {"at", 120, false, false},
                                              {"price", 64, true, true},
                                              {"flag", 64, false, false}};
    EXPECT_EQ(columns, expected);
}

TEST(ListColumns, ColumnsMenuTogglesAColumnAtTheEnd) {
    DataList list = loaded(resultOf(FieldKind::WideString, texts({"a"})));
    // Toggling a shown column removes it, matching the caption ignoring case; showsColumn ignores
    // case too.
    list.toggleColumn("AUTOROWID");
    ASSERT_EQ(list.columns().size(), 1u);
    EXPECT_EQ(list.columns()[0].caption, "v");
    EXPECT_FALSE(list.showsColumn("autorowid"));
    list.toggleColumn("AutoRowId");
    ASSERT_EQ(list.columns().size(), 2u);
    // Toggled back on, the column goes to the end with only its caption set, not the integer
    // defaults columnsOfFields would give.
    EXPECT_EQ(list.columns()[1], ListColumn{.caption = "AutoRowId"});
    // Cells follow the column's field, so column 1 now shows the key "1".
    EXPECT_EQ(list.cellText(0, 1), "1");
    // Moving the key column to the front moves its cells with it.
    list.moveColumn(1, 0);
    EXPECT_EQ(list.columns()[0].caption, "AutoRowId");
    EXPECT_EQ(list.cellText(0, 1), "a");
}

TEST(ColumnsFile, WritesOneLinePerColumnAndReadsItBack) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / columnsFileName("DBListView1");
    EXPECT_EQ(path.filename(), "columns_DBListView1.ini");
    // A missing file gives an empty result rather than an error.
    EXPECT_FALSE(readColumnsFile(path));
    const std::vector<ListColumn> columns = {{"id", 64, false, true},
                                             {"name, first", 210, false, false},
                                             {"total", 90, true, false},
                                             {"Grüße", 0, false, false}};
    writeColumnsFile(path, columns);
    // Each line is caption, width and "Right" or "Left", ended by CRLF; the numeric flag is not
    // stored, and the numeric "id" is written "Right" though not marked right-aligned.
    EXPECT_EQ(readFileBytes(path), "\xEF\xBB\xBFid,64,Right\r\nname, first,210,Left\r\ntotal,90,Right\r\n"
                                   "Grüße,0,Left\r\n");
    // Read back, "id" comes out right-aligned and not numeric. The caption "name, first" keeps its
    // comma because width and alignment are taken from the end of the line.
    const std::vector<ListColumn> expected = {{"id", 64, true, false},
                                              {"name, first", 210, false, false},
                                              {"total", 90, true, false},
                                              {"Grüße", 0, false, false}};
    EXPECT_EQ(readColumnsFile(path), expected);
}

TEST(ColumnsFile, UnreadableWidthsAndAlignmentsFallBackToDefaults) {
    test::TempFolder folder;
    const std::string path =
        folder.write("columns.ini", "a\nb,wide,RIGHT\nc,-3,right\nd,-2,center\ne,,Right\r\n,30,left\n");
    // A missing or unreadable width such as "wide" or "", and also -3, falls back to 50, yet -2 is
    // kept as read. "RIGHT" and "right" count as right and anything else as left; the CRLF ending
    // is stripped and an empty caption is kept.
    const std::vector<ListColumn> expected = {{"a", 50, false, false}, {"b", 50, true, false},
                                              {"c", 50, true, false},  {"d", -2, false, false},
                                              {"e", 50, true, false},  {"", 30, false, false}};
    EXPECT_EQ(readColumnsFile(path), expected);
}

TEST(ColumnsFile, AFolderInThePlaceOfTheFileFails) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.path() / "columns.ini");
    // A directory where the file belongs raises Error on reading and on writing, unlike a missing
    // file.
    EXPECT_THROW(readColumnsFile(folder.path() / "columns.ini"), Error);
    EXPECT_THROW(writeColumnsFile(folder.path() / "columns.ini", {{"a"}}), Error);
}

TEST(ColumnChooser, MovesColumnsBetweenTheListsAndKeepsTheirSettings) {
    // First argument: the current columns with their settings; second: the result's field names.
    ColumnChooser chooser({{"Name", 150, false, false}, {"id", 64, true, true}, {"old", 30, true, false}},
                          {"ID", "name", "city", "zip"});
    EXPECT_EQ(chooser.shown(), (std::vector<std::string>{"Name", "id", "old"}));
    // Shown keeps the columns' order, "old" included though no field has that name; available
    // holds fields not shown, matched ignoring case, so "ID" and "name" are left out.
    EXPECT_EQ(chooser.available(), (std::vector<std::string>{"city", "zip"}));

    // add moves available entry 1, "zip", to the end of the shown list and returns its new index,
    // 3.
    EXPECT_EQ(chooser.add(1), 3u);
    // remove(2) sends "old" back to the available list.
    chooser.remove(2);
    EXPECT_TRUE(chooser.moveDown(0));
    // Moves past either end return false and change nothing.
    EXPECT_FALSE(chooser.moveUp(0));
    EXPECT_FALSE(chooser.moveDown(2));
    EXPECT_EQ(chooser.shown(), (std::vector<std::string>{"id", "Name", "zip"}));
    EXPECT_EQ(chooser.available(), (std::vector<std::string>{"city", "old"}));
    // Kept columns keep width and flags; the added one gets the default width, left-aligned and
    // not numeric.
    const std::vector<ListColumn> expected = {{"id", 64, true, true},
                                              {"Name", 150, false, false},
                                              {"zip", ListColumn::kDefaultWidth, false, false}};
    EXPECT_EQ(chooser.columns(), expected);
}

} // namespace tessix

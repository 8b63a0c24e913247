/*
 * Checks readSchemaLine, which splits a tab-separated schema line into SchemaColumns with kind,
 * width, required flag and BCD precision. Also checks loadedColumn, which narrows a SchemaColumn
 * to a kind a loaded table holds. Helpers read a single item or return the message an invalid line
 * throws, with warnings going to a RecordingReporter.
 */
#include "table/schema_line.h"
#include "table_test_support.h"
#include "util/error.h"
#include "util/reporter.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using K = FieldKind;

// Reads one item as a whole line; at() throws when no column came back.
SchemaColumn onlyColumn(std::string_view item) {
    RecordingReporter reporter;
    std::vector<SchemaColumn> columns = readSchemaLine(item, "", reporter);
    EXPECT_EQ(columns.size(), 1u) << item;
    return columns.at(0);
}

std::string errorOf(std::string_view line) {
    RecordingReporter reporter;
    return errorMessageOf([&] { readSchemaLine(line, "", reporter); });
}

struct WidthCase {
    const char* item;
    FieldKind kind;
    int width;
};

TEST(SchemaLine, GivesTextColumnsTheirWidthsByTheSizeRules) {
    // With no size a text column gets 200 and with MAX 20000, while a blank size, or one holding
    // only REQ, gives 2000. 2147483647 for nvarchar and 1073741823 for ntext are capped at 2000,
    // but 536870911 turns nvarchar and text into a WideMemo of that width. Non-text kinds have
    // width 0.
    const WidthCase cases[] = {
        {"name:nvarchar:50", K::WideString, 50},
        {"guid:uniqueidentifier:16", K::String, 100},
        {"x:varchar:MAX", K::String, 20000},
        {"c:nvarchar", K::WideString, 200},
        {"untyped", K::WideString, 200},
        {"m:nvarchar:2147483647", K::WideString, 2000},
        {"notes:ntext:1073741823", K::WideMemo, 2000},
        {"e:nvarchar: ", K::WideString, 2000},
        {"r:nvarchar: REQ ", K::WideString, 2000},
        {"w:nvarchar:536870911", K::WideMemo, 536870911},
        {"t:text:536870911", K::WideMemo, 536870911},
        {"id:int:4", K::Integer, 0},
        {"b:varbinary:8000", K::Blob, 0},
    };
    for (const WidthCase& c : cases) {
        SchemaColumn column = onlyColumn(c.item);
        EXPECT_EQ(column.kind, c.kind) << c.item;
        EXPECT_EQ(column.width, c.width) << c.item;
    }
}

TEST(SchemaLine, RefusesMaxForMemoKindsAndSizesThatAreNoNumbers) {
    EXPECT_EQ(errorOf("x:text:MAX"), "unknown fieldtype for nvarchar(MAX)");
    EXPECT_EQ(errorOf("x:varchar:abc"), "Invalid field size \"abc\" of field \"x\"");
    EXPECT_EQ(errorOf("x:geometry:8"), "Unknown field type \"geometry\" in function StringToDataType");
}

TEST(SchemaLine, TrimsItemsSkipsEmptyOnesAndRenamesDuplicates) {
    RecordingReporter reporter;
    // Items are trimmed and empty ones skipped. The last item, id_1, meets ID_1, then id_1_1, and
    // ends as id_1_1_1.
    std::vector<SchemaColumn> columns =
        readSchemaLine(" id : int \t\t ID:int\t \tid:int\tid_1:int", "", reporter);
    std::vector<std::string> names;
    for (const SchemaColumn& column : columns)
        names.push_back(column.name);
    EXPECT_EQ(names, (std::vector<std::string>{"id", "ID_1", "id_1_1", "id_1_1_1"}));
}

TEST(SchemaLine, ReadsRequiredAndBcdPrecisionThatTheLoadedColumnDoesNotKeep) {
    // Only upper-case REQ sets required, and a decimal without precision and scale gets 19 and 4;
    // loadedColumn replaces both with 32 and 4.
    SchemaColumn price = onlyColumn("price:decimal:18:2:REQ");
    EXPECT_TRUE(price.required);
    EXPECT_EQ(price.precision, 18);
    EXPECT_EQ(price.scale, 2);
    SchemaColumn plain = onlyColumn("price:decimal:17");
    EXPECT_FALSE(plain.required);
    EXPECT_EQ(plain.precision, 19);
    EXPECT_EQ(plain.scale, 4);
    EXPECT_FALSE(onlyColumn("x:int:4:req").required);

    Column loaded = loadedColumn(price);
    EXPECT_EQ(loaded.kind, K::Bcd);
    EXPECT_EQ(loaded.precision, 32);
    EXPECT_EQ(loaded.scale, 4);
}

TEST(SchemaLine, ReportsEveryNameLongerThanThirtyCharactersAndKeepsIt) {
    RecordingReporter reporter;
    const std::string longName(31, 'n');
    // Lengths count characters, not bytes: the third name is 33 bytes, two of them one character,
    // so its length is 32. The 30-character name is not reported.
    std::vector<SchemaColumn> columns = readSchemaLine(
        longName + ":int\t" + std::string(30, 'k') + ":int\t" + "\xC3\xA9" + longName + ":int", "", reporter);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].name, longName);
    EXPECT_EQ(
        reporter.texts(RecordingReporter::Kind::Error),
        (std::vector<std::string>{"field \"" + longName + "\" is longer than 30 chars. length=31",
                                  "field \"\xC3\xA9" + longName + "\" is longer than 30 chars. length=32"}));
}

TEST(LoadedColumn, NarrowsKindsToThoseATableHolds) {
    // String and Blob widen to WideString, SmallInt to Integer, Word to LargeInt, Date and Time to
    // DateTime; AutoInc has no loaded kind and throws.
    const std::pair<FieldKind, FieldKind> cases[] = {
        {K::String, K::WideString}, {K::SmallInt, K::Integer},  {K::Word, K::LargeInt},
        {K::Date, K::DateTime},     {K::Time, K::DateTime},     {K::Blob, K::WideString},
        {K::Memo, K::Memo},         {K::Currency, K::Currency},
    };
    for (auto [kind, loaded] : cases) {
        SchemaColumn column;
        column.kind = kind;
        EXPECT_EQ(loadedColumn(column).kind, loaded);
    }
    SchemaColumn autoIncrement;
    autoIncrement.kind = K::AutoInc;
    EXPECT_THROW(loadedColumn(autoIncrement), Error);
}

} // namespace
} // namespace tessix

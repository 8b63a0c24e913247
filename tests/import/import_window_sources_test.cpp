/*
 * Checks how the import window's controls turn into TSV source options. The fixture declares the
 * task's controls on an in-memory host and gives them new-task defaults. choose then checks one
 * radio of a group and clears the others, and tsvSourceOptionsOf reads the date format, schema
 * source and line flags from the controls, with its second argument deciding loadEntireFile.
 * volumeTableTarget is checked on its own for splitting a ..updates suffix off a table name.
 */
#include "import/import_tasks.h"
#include "import/import_window_sources.h"
#include "project/memory_property_host.h"
#include "table/date_reading.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// The window's controls as a saved task holds them, with the new-task defaults.
struct WindowControls : ::testing::Test {
    WindowControls() {
        declareImportTaskComponents(window);
        setNewImportTaskDefaults(window);
    }
    // Checks one radio of a group the way the window's exclusive buttons end up.
    void choose(std::initializer_list<const char*> group, const std::string& chosen) {
        // Each name is compared with the chosen one as a string, so exactly one member of the
        // group ends up checked.
        for (const char* name : group)
            window.setChecked(name, name == chosen);
    }
    MemoryPropertyHost window;
};

TEST_F(WindowControls, NewTaskDefaultsReadTheFileAsItIs) {
    const TsvSourceOptions options = tsvSourceOptionsOf(window, true);
    EXPECT_EQ(options.dateFormat, kDateFormatIso);
    EXPECT_EQ(options.schema, SourceSchema::FromInputFile);
    EXPECT_FALSE(options.ignoreFirstLine);
    EXPECT_FALSE(options.convertFixedWidth);
    EXPECT_TRUE(options.loadEntireFile);
    EXPECT_FALSE(tsvSourceOptionsOf(window, false).loadEntireFile);
}

TEST_F(WindowControls, DateRadiosGiveTheReadersFormats) {
    const std::initializer_list<const char*> dates = {"date_mmddyy", "date_ddmmyy", "date_yyyymmdd"};
    // The month-first radio must give format 1 and the day-first radio format 2, and only the
    // year-first radio gives kDateFormatIso.
    const std::vector<std::pair<std::string, int>> cases = {
        {"date_mmddyy", 1}, {"date_ddmmyy", 2}, {"date_yyyymmdd", kDateFormatIso}};
    for (const auto& [radio, format] : cases) {
        choose(dates, radio);
        EXPECT_EQ(tsvSourceOptionsOf(window, true).dateFormat, format) << radio;
    }
}

TEST_F(WindowControls, SchemaRadiosChooseWhereColumnsComeFrom) {
    const std::initializer_list<const char*> schemas = {"cbSchema_FromFile", "cbSchema_Custom",
                                                        "cbSchema_Auto"};
    window.setText("edSchemaSource", "a:int,b:nvarchar:10");
    // From-file gives an empty schema argument, custom passes the schema text as written, and
    // automatic gives the word auto.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cbSchema_FromFile", ""}, {"cbSchema_Custom", "a:int,b:nvarchar:10"}, {"cbSchema_Auto", "auto"}};
    for (const auto& [radio, argument] : cases) {
        choose(schemas, radio);
        EXPECT_EQ(customSchemaArgument(tsvSourceOptionsOf(window, true)), argument) << radio;
    }
    window.setChecked("cbIgnoreFirstLine", true);
    window.setChecked("cbConvertFixedToCSV", true);
    const TsvSourceOptions options = tsvSourceOptionsOf(window, true);
    EXPECT_TRUE(options.ignoreFirstLine);
    EXPECT_TRUE(options.convertFixedWidth);
}

TEST(VolumeTableTarget, AnUpdatesBlockNamesItsTableBeforeTheDots) {
    EXPECT_EQ(volumeTableTarget("orders").destination, "orders");
    EXPECT_FALSE(volumeTableTarget("orders").updates);
    // Only the trailing ..updates is cut off, so the single dot in dbo.orders stays part of the
    // destination.
    EXPECT_EQ(volumeTableTarget("orders..updates").destination, "orders");
    EXPECT_TRUE(volumeTableTarget("orders..updates").updates);
    EXPECT_EQ(volumeTableTarget("dbo.orders..updates").destination, "dbo.orders");
}

} // namespace
} // namespace tessix

/*
 * Checks that import tasks, which are the import window's control values, save to and reopen from
 * per-database .import.ini files in a settings folder. The fixture's constructor points the
 * settings folder at a temporary folder and declares the task's controls on an in-memory property
 * host. fill puts values other than the defaults into those controls, and tasks builds an
 * ImportTasks over a given host with the fixture's reporter, folder and file-name prefix. The
 * tests cover the order of saved sections, byte-for-byte round trips, listing by prefix, refusals,
 * the reset after removal, and the lock that keeps a second copy from opening an open task.
 */
#include "import/import_tasks.h"
#include "project/memory_property_host.h"
#include "project/settings_folder.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tessix {
namespace {

using Texts = std::vector<std::string>;

struct TaskFixture : ::testing::Test {
    test::TempFolder settings;
    RecordingReporter reporter;
    MemoryPropertyHost window;
    // Prefix of every task file name: a task named t is stored as localhost_shop_t.import.ini, and
    // taskNames lists only files that carry it.
    std::string mask = "localhost_shop_";

    TaskFixture() {
        setSettingsFolderOverride(settings.path().string());
        declareImportTaskComponents(window);
    }
    // Sets the override back to the empty string so it does not outlive this fixture's temporary
    // folder.
    ~TaskFixture() override { setSettingsFolderOverride(""); }

    void fill(MemoryPropertyHost& host) {
        host.setText("edTSVFile", "/data/export.txt_orders_[yyyy][mm][dd].tsv");
        host.setText("edDestinationTableName", "select id, name from orders");
        host.setText("edSchemaDest", "id:int,name:nvarchar:50");
        // The schema text holds a bracketed word, CR LF breaks and an empty line, all of which the
        // round trip must keep exactly.
        host.setText("edSchemaSource", "[bracketed] first\r\n\r\nthird");
        host.setLines("lbSourceFields", {"ID", "Name"});
        host.setLines("lbDestinationFields", {"id", "name"});
        host.setChecked("date_ddmmyy", true);
        host.setChecked("cbIdentityInsert", true);
    }
    ImportTasks tasks(PropertyHost& host) {
        return ImportTasks(host, reporter, settings.path().string(), mask);
    }
};

TEST_F(TaskFixture, SavedPropertiesInTheirOrder) {
    fill(window);
    ImportTasks store = tasks(window);
    ASSERT_TRUE(store.save("daily orders"));
    const Texts lines = readTextFileLines(store.taskFile("daily orders"));
    Texts headers;
    // Each section header line such as [edSchemaSource.Text] contributes its name without the
    // brackets, and these names must match importTaskProperties in order.
    for (const std::string& line : lines)
        if (line.starts_with("["))
            headers.push_back(line.substr(1, line.size() - 2));
    EXPECT_EQ(headers, importTaskProperties());
    EXPECT_EQ(importTaskProperties().size(), 22u);
    EXPECT_EQ(store.taskFile("daily orders"),
              (settings.path() / "localhost_shop_daily orders.import.ini").string());
}

TEST_F(TaskFixture, RoundTripsByteForByte) {
    fill(window);
    ImportTasks first = tasks(window);
    ASSERT_TRUE(first.save("t1"));
    MemoryPropertyHost other;
    declareImportTaskComponents(other);
    ImportTasks second = tasks(other);
    ASSERT_TRUE(second.open("t1"));
    EXPECT_EQ(other.text("edSchemaSource"), "[bracketed] first\r\n\r\nthird");
    EXPECT_EQ(other.lines("lbSourceFields"), (Texts{"ID", "Name"}));
    EXPECT_TRUE(other.checked("date_ddmmyy"));
    ASSERT_TRUE(second.save("t2"));
    // Saving what was opened must reproduce the same bytes, and the file starts with the UTF-8
    // byte-order mark followed by the first property's section.
    EXPECT_EQ(settings.read("localhost_shop_t1.import.ini"), settings.read("localhost_shop_t2.import.ini"));
    EXPECT_TRUE(
        settings.read("localhost_shop_t1.import.ini").starts_with("\xEF\xBB\xBF[edSchemaSource.Text]\r\n"));
}

TEST_F(TaskFixture, ListsOnlyThisDatabasesTasks) {
    ImportTasks store = tasks(window);
    ASSERT_TRUE(store.save("b"));
    ASSERT_TRUE(store.save("a"));
    // Files with another prefix or another extension are ignored, and names come back sorted even
    // though b was saved before a.
    settings.write("otherhost_shop_c.import.ini", "x");
    settings.write("localhost_shop_d.sql", "x");
    EXPECT_EQ(store.taskNames(), (Texts{"a", "b"}));
    EXPECT_TRUE(store.remove("a"));
    EXPECT_EQ(store.taskNames(), Texts{"b"});
}

TEST_F(TaskFixture, MissingNameOrFile) {
    ImportTasks store = tasks(window);
    // A name of only spaces counts as no name, and both refusals are reported as notices in this
    // order.
    EXPECT_FALSE(store.save("  "));
    EXPECT_FALSE(store.open("nothing"));
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Notice),
              (Texts{"no project name", "Could not find project " + store.taskFile("nothing")}));
}

TEST_F(TaskFixture, ClosingGoesBackToNewTaskDefaults) {
    fill(window);
    ImportTasks store = tasks(window);
    ASSERT_TRUE(store.save("t"));
    ASSERT_TRUE(store.open("t"));
    EXPECT_EQ(store.openTask(), "t");
    // Removing the open task closes it, deletes its file and puts the window back to new-task
    // defaults, such as the checked yyyymmdd date radio.
    EXPECT_TRUE(store.remove("t"));
    EXPECT_EQ(store.openTask(), "");
    EXPECT_FALSE(std::filesystem::exists(store.taskFile("t")));
    EXPECT_EQ(window.text("edTSVFile"), "");
    EXPECT_TRUE(window.checked("date_yyyymmdd"));
    EXPECT_TRUE(window.checked("cbSchema_FromFile"));
    EXPECT_TRUE(window.checked("cbInsertPrimaryKey"));
    EXPECT_FALSE(window.checked("date_ddmmyy"));
}

TEST_F(TaskFixture, ASecondCopyCannotOpenAnOpenTask) {
    ImportTasks store = tasks(window);
    ASSERT_TRUE(store.save("shared"));
    ASSERT_TRUE(store.open("shared"));
    MemoryPropertyHost otherWindow;
    declareImportTaskComponents(otherWindow);
    ImportTasks secondCopy = tasks(otherWindow);
    // The open task is locked, so a second ImportTasks over the same folder cannot open it until
    // the first one calls close.
    EXPECT_FALSE(secondCopy.open("shared"));
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Error).back(),
              "Project localhost_shop_shared.import is already open");
    store.close();
    EXPECT_TRUE(secondCopy.open("shared"));
}

TEST(ImportTaskQuestions, Delete) {
    EXPECT_EQ(deleteImportTaskQuestion("daily"), "Delete task: daily?");
}

} // namespace
} // namespace tessix

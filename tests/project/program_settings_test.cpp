/*
 * Tests the table of program settings and how it is wired into the main window's settings stores.
 * configureMainWindowStores fills the application store's property list. The tests check that
 * list's leading order, that each stored setting appears exactly once and an unstored one not at
 * all, and that no entry repeats. They also check that table entries are complete and unique, and
 * that a code page saved through a real store file is read back by storedAnsiCodePage.
 */
#include "project/form_settings_store.h"
#include "project/memory_property_host.h"
#include "project/program_settings.h"
#include "project/project_controller.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace tessix {

TEST(ProgramSettings, TheStoreKeepsItsOlderEntriesFirstAndAddsOnlyTheStoredSettings) {
    MemoryPropertyHost host;
    RecordingReporter reporter;
    FormSettingsStore application(host, reporter);
    FormSettingsStore project(host, reporter);
    configureMainWindowStores(application, project);
    // The list must start with these five entries in this exact order. Table settings that follow
    // are checked only for how often they appear.
    const std::vector<std::string> older = {"edLastSelectedProject.Text", "edSplitterHeight.Value",
                                            "edWorkStationId.Text", "edTunnels.Items", "edDiffTool.Text"};
    const std::vector<std::string>& entries = application.propertiesList;
    ASSERT_GE(entries.size(), older.size());
    EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + older.size()), older);
    for (const ProgramSetting& setting : programSettings()) {
        // storeEntryOf joins a control with its property, for example "ansi_code_page.Text". The
        // count must be 1 for a stored setting and 0 for any other.
        const auto count = std::count(entries.begin(), entries.end(), storeEntryOf(setting));
        EXPECT_EQ(count, setting.stored ? 1 : 0) << setting.control;
    }
    // A set of the entries having the same size as the list shows that no entry repeats, the first
    // five included.
    const std::set<std::string> unique(entries.begin(), entries.end());
    EXPECT_EQ(unique.size(), entries.size());
}

TEST(ProgramSettings, EachSettingHasAUniqueControlACaptionAnExplanationAndAFittingDefault) {
    std::set<std::string> controls;
    for (const ProgramSetting& setting : programSettings()) {
        EXPECT_TRUE(controls.insert(setting.control).second) << setting.control;
        EXPECT_FALSE(setting.caption.empty()) << setting.control;
        EXPECT_FALSE(setting.explanation.empty()) << setting.control;
        EXPECT_FALSE(setting.group.empty()) << setting.control;
        // A switch's default must be "0" or "1", the two states its check box is stored as.
        if (setting.kind == SettingKind::Switch)
            EXPECT_TRUE(setting.defaultValue == "0" || setting.defaultValue == "1") << setting.control;
        // Comparing addresses shows that findProgramSetting returns a pointer into the same table
        // rather than to a copy.
        EXPECT_EQ(findProgramSetting(setting.control), &setting);
    }
    // The export panel's own read-only field and the download panel's check box keep their names.
    EXPECT_EQ(controls.count("edExportFolder"), 0u);
    EXPECT_EQ(controls.count("AutoCloseBackupProgress"), 0u);
    EXPECT_EQ(findProgramSetting("no such control"), nullptr);
    EXPECT_EQ(storeEntryOf(*findProgramSetting(kAutoCloseDownloadControl)),
              "cbSettingAutoCloseDownload.Checked");
    // An entry name follows the control name as given, whatever prefix style it uses.
    EXPECT_EQ(storeEntryOf(*findProgramSetting(kAnsiCodePageControl)), "ansi_code_page.Text");
}

// tessix-cli reads the code page from the file the desktop's store wrote, escapes and all.
TEST(ProgramSettings, TheCodePageIsReadBackFromTheFileTheStoreWrote) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "tessix.ini";
    // With no file yet, the code page reads as empty.
    EXPECT_EQ(storedAnsiCodePage(file), "");
    // The empty page checks that a blank value round-trips as empty, and " cp1250 " checks that
    // blanks are trimmed when reading.
    for (const std::string& page : {std::string("CP1251"), std::string(" cp1250 "), std::string()}) {
        MemoryPropertyHost host;
        RecordingReporter reporter;
        FormSettingsStore application(host, reporter);
        FormSettingsStore project(host, reporter);
        configureMainWindowStores(application, project);
        // Each property-list entry becomes an edit named by the part before its first dot, so
        // saveProject finds a component for every entry.
        for (const std::string& entry : application.propertiesList)
            host.addComponent(entry.substr(0, entry.find('.')), ControlKind::Edit);
        host.setText(kAnsiCodePageControl, page);
        // Setting projectFn tells saveProject which file to write.
        application.projectFn = file.string();
        application.saveProject();
        EXPECT_EQ(storedAnsiCodePage(file), page == " cp1250 " ? "cp1250" : page) << page;
    }
}

} // namespace tessix

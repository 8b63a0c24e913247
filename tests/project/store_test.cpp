/*
 * Tests the round trip between a property host's controls and a sectioned text settings file, and
 * the helpers beneath it. Each StoreTest fills a MemoryPropertyHost with one component of each
 * control kind and redirects the settings folder to a per-test folder. It then drives a
 * FormSettingsStore through setProject, which loads, and through saveProject, isProjectChanged,
 * projectCanClose and the lock that refuses a second store on the same file. Escape, unescape and
 * replaceSectionLines are checked on their own, and formSizeSave and formSizeLoad are checked
 * against the window-position file.
 */
#include "project/file_times.h"
#include "project/form_settings_store.h"
#include "project/memory_property_host.h"
#include "project/store_format.h"
#include "temporary_settings.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <utime.h>

namespace tessix {

// Each value line gets a leading ">", so a stored line that starts with "[" or ">" is never read
// as a header. Blank lines and spaces at the outer ends are dropped. For example, "\r\n\r\n
// a\r\nb  \r\n\r\n" escapes to ">a\r\n>b".
TEST(StoreEscape, EscapeAndUnescape) {
    struct Case {
        const char* value;
        const char* escaped;
        const char* unescaped;
    };
    const Case cases[] = {
        {"", "", ""},
        {"one", ">one", "one"},
        {"a\r\n\r\n[b]", ">a\r\n>\r\n>[b]", "a\r\n\r\n[b]"},
        {"\r\n\r\n  a\r\nb  \r\n\r\n", ">a\r\n>b", "a\r\nb"}, // outer blank lines are not kept
        {">quoted", ">>quoted", ">quoted"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Escape(c.value), c.escaped) << c.value;
        EXPECT_EQ(unescape(Escape(c.value)), c.unescaped) << c.value;
    }
}

// A section's body runs from its header to the next header. Blank lines inside another section,
// such as the one after ">1", are kept as they are.
TEST(StoreSections, ReplaceSectionLines) {
    const std::vector<std::string> file{"[a]", ">1", "", "[b]", ">2", ">3", "[c]", ">4"};
    EXPECT_EQ(replaceSectionLines(file, "b", {">x"}),
              (std::vector<std::string>{"[a]", ">1", "", "[b]", ">x", "[c]", ">4"}));
    // An empty replacement leaves the header with no body.
    EXPECT_EQ(replaceSectionLines(file, "c", {}),
              (std::vector<std::string>{"[a]", ">1", "", "[b]", ">2", ">3", "[c]"}));
    // A section that is not found is added at the end of the file.
    EXPECT_EQ(replaceSectionLines({"[a]"}, "new", {">y"}), (std::vector<std::string>{"[a]", "[new]", ">y"}));
}

// Registers one component of each control kind. The names must match the prefixes in
// listProperties.
class StoreTest : public TemporarySettingsTest {
protected:
    void SetUp() override {
        TemporarySettingsTest::SetUp();
        m_host.addComponent("edText", ControlKind::Edit);
        m_host.addComponent("edMemo", ControlKind::Memo);
        m_host.addComponent("cbCombo", ControlKind::ComboBox);
        m_host.addComponent("lvList", ControlKind::ListView);
        m_host.addComponent("cbCheck", ControlKind::CheckBox);
        m_host.addComponent("dtWhen", ControlKind::DatePicker);
        m_host.addComponent("edNumber", ControlKind::NumberEdit);
        m_host.addComponent("panel", ControlKind::Other);
    }
    // Each entry is "component.property". This list sets which sections are saved and loaded, and
    // in what order.
    static void listProperties(FormSettingsStore& store) {
        store.propertiesList = {"edText.Text",    "edMemo.Lines",   "cbCombo.Items",   "cbCombo.ItemIndex",
                                "lvList.Items",   "lvList.Columns", "cbCheck.Checked", "dtWhen.Date",
                                "edNumber.Value", "panel.Width"};
    }
    void fillHost() {
        m_host.setText("edText", "single [line]");
        m_host.setLines("edMemo", {"", "first", "", "[not a header]", "last", ""});
        m_host.setLines("cbCombo", {"alpha", "[beta]"});
        m_host.setInteger("cbCombo", "ItemIndex", 1);
        m_host.setListViewItems("lvList",
                                {{"Orders", true, false, {"dbo", "12"}}, {"Lines", false, false, {}}});
        m_host.setColumnWidths("lvList", {120, 80});
        m_host.setChecked("cbCheck", true);
        // The time is given down to the millisecond, so the file must keep the ".042" part.
        m_host.setDate("dtWhen", *encodeDateTime({2024, 2, 29, 13, 5, 9, 42}));
        m_host.setNumber("edNumber", 312.5);
        m_host.setInteger("panel", "Width", 640);
    }
    std::string storeFile() const { return settingsFile("settings.ini"); }

    MemoryPropertyHost m_host;
    RecordingReporter m_reporter;
};

TEST_F(StoreTest, RoundTripOfEveryPropertyKindWithExactFile) {
    FormSettingsStore store(m_host, m_reporter);
    listProperties(store);
    ASSERT_TRUE(store.setProject(storeFile()));
    fillHost();
    store.saveProject();
    // Sections follow the order of propertiesList, and every line ends in CRLF. Text sections are
    // escaped with ">", while numbers, flags, dates and widths are written bare. List-view
    // subitems are joined with "<FF>". The outer blank lines of the memo are already missing from
    // the file.
    EXPECT_EQ(readFileBytes(storeFile()), "\xEF\xBB\xBF"
                                          "[edText.Text]\r\n>single [line]\r\n"
                                          "[edMemo.Lines]\r\n>first\r\n>\r\n>[not a header]\r\n>last\r\n"
                                          "[cbCombo.Items]\r\n>alpha\r\n>[beta]\r\n"
                                          "[cbCombo.ItemIndex]\r\n1\r\n"
                                          "[lvList.Items]\r\n><checked>1<caption>Orders<FF>dbo<FF>12\r\n"
                                          "><checked>0<caption>Lines\r\n"
                                          "[lvList.Columns]\r\n120,80\r\n"
                                          "[cbCheck.Checked]\r\n1\r\n"
                                          "[dtWhen.Date]\r\n2024-02-29 13:05:09.042\r\n"
                                          "[edNumber.Value]\r\n312.50000\r\n"
                                          "[panel.Width]\r\n640\r\n");

    // A second host with the same kinds shows that loading does not depend on the host that saved
    // the file.
    MemoryPropertyHost other;
    for (const char* name :
         {"edText", "edMemo", "cbCombo", "lvList", "cbCheck", "dtWhen", "edNumber", "panel"})
        other.addComponent(name, m_host.kindOf(name));
    // Three columns against two stored widths: the third keeps its own value, as the later check
    // for {120, 80, 10} shows.
    other.setColumnWidths("lvList", {10, 10, 10});
    FormSettingsStore reader(other, m_reporter);
    listProperties(reader);
    // The first store still holds its lock on the file, so this reader skips the lock in order to
    // open the same file.
    reader.forceNomutex = true;
    ASSERT_TRUE(reader.setProject(storeFile()));
    EXPECT_EQ(other.text("edText"), "single [line]");
    EXPECT_EQ(other.lines("edMemo"), (std::vector<std::string>{"first", "", "[not a header]", "last"}))
        << "inner blank lines and \"[\" lines survive, outer blank lines do not";
    EXPECT_EQ(other.lines("cbCombo"), (std::vector<std::string>{"alpha", "[beta]"}));
    EXPECT_EQ(other.integer("cbCombo", "ItemIndex"), 1);
    EXPECT_EQ(other.listViewItems("lvList"), m_host.listViewItems("lvList"));
    EXPECT_EQ(other.columnWidths("lvList"), (std::vector<int>{120, 80, 10}));
    EXPECT_TRUE(other.checked("cbCheck"));
    EXPECT_EQ(formatDateTime(other.date("dtWhen"), "yyyy-mm-dd hh:nn:ss.zzz"), "2024-02-29 13:05:09.042");
    EXPECT_DOUBLE_EQ(other.number("edNumber"), 312.5);
    EXPECT_EQ(other.integer("panel", "Width"), 640);
    // Loading sets the host caption from the file name without its extension.
    EXPECT_EQ(other.caption(), "Project: settings");
    EXPECT_TRUE(m_reporter.messages().empty());
}

TEST_F(StoreTest, OddValuesFallBackAndMissingSectionsClear) {
    // Each section holds text that does not parse as its type, or an older list-view format with
    // "#" separators. The memo, text and check-box sections are missing.
    writeTextFileUtf8(storeFile(),
                      "[cbCombo.ItemIndex]\r\nx\r\n[panel.Width]\r\nwide\r\n[dtWhen.Date]\r\nsoon\r\n"
                      "[lvList.Items]\r\n>Old#1#0\r\n[lvList.Columns]\r\n0,abc,55\r\n"
                      "[edNumber.Value]\r\n1e\r\n");
    fillHost();
    FormSettingsStore store(m_host, m_reporter);
    listProperties(store);
    const DateValue before = nowLocal();
    ASSERT_TRUE(store.setProject(storeFile()));
    // Results: an unreadable item index gives -1, an unreadable width or number gives 0, and an
    // unreadable date gives the current time.
    EXPECT_EQ(m_host.integer("cbCombo", "ItemIndex"), -1);
    EXPECT_EQ(m_host.integer("panel", "Width"), 0);
    EXPECT_GE(m_host.date("dtWhen"), before) << "an unreadable date gives the current date";
    EXPECT_EQ(m_host.listViewItems("lvList"), (std::vector<ListViewItem>{{"Old", true, false, {}}}));
    // "0,abc,55" against the current {120, 80}: zero keeps 120, "abc" keeps 80, and 55 has no
    // third column to go to.
    EXPECT_EQ(m_host.columnWidths("lvList"), (std::vector<int>{120, 80}))
        << "zero and unreadable widths stay";
    EXPECT_EQ(m_host.number("edNumber"), 0);
    EXPECT_EQ(m_host.text("edText"), "") << "a missing section clears the control";
    EXPECT_TRUE(m_host.lines("edMemo").empty());
    EXPECT_FALSE(m_host.checked("cbCheck"));
}

// When the two extra true arguments select single-project mode, the file only adds values.
// Sections missing from the file keep what the controls already hold.
TEST_F(StoreTest, SingleProjectModeLeavesMissingSectionsAlone) {
    writeTextFileUtf8(storeFile(), "[edText.Text]\r\n>from file\r\n");
    fillHost();
    FormSettingsStore store(m_host, m_reporter);
    listProperties(store);
    ASSERT_TRUE(store.setProject(storeFile(), true, true));
    EXPECT_EQ(m_host.text("edText"), "from file");
    EXPECT_EQ(m_host.lines("cbCombo"), (std::vector<std::string>{"alpha", "[beta]"}));
    EXPECT_EQ(m_host.caption(), "") << "single-project mode keeps the caption";
}

// Each bad entry is reported as an Info message and does not stop the load. Six entries give four
// messages, because "no_dot" and "a.b.c" produce none.
TEST_F(StoreTest, ReportsWhatItCannotMove) {
    FormSettingsStore store(m_host, m_reporter);
    store.propertiesList = {"nothere.Text",   "edText.Colour", "cbCheck.Lines",
                            "edText.Columns", "no_dot",        "a.b.c"};
    store.setProject(storeFile());
    EXPECT_EQ(m_reporter.texts(RecordingReporter::Kind::Info),
              (std::vector<std::string>{"Component nothere not found", "Unknown property: Colour",
                                        "Unknown class for object cbCheck",
                                        "Unknown LV class for object: edText, class: Edit"}));
}

// The comparison is made between the controls' current content and the file, section by section,
// so moving a whole section does not count as a change.
TEST_F(StoreTest, IsProjectChangedComparesSectionsInAnyOrder) {
    fillHost();
    FormSettingsStore store(m_host, m_reporter);
    listProperties(store);
    store.setProject(storeFile());
    EXPECT_TRUE(store.isProjectChanged()) << "no file yet";
    fillHost();
    store.saveProject();
    EXPECT_FALSE(store.isProjectChanged());

    std::vector<std::string> lines = readTextFileLines(storeFile());
    // Rotating by two lines moves the first header and its single value line together to the end.
    std::rotate(lines.begin(), lines.begin() + 2, lines.end()); // first section moved to the end
    writeTextFileLines(storeFile(), lines);
    EXPECT_FALSE(store.isProjectChanged());

    m_host.setLines("edMemo", {"changed"});
    EXPECT_TRUE(store.isProjectChanged());
    store.saveProject();
    // The modified flag forces a change report even when the file and the controls agree.
    store.modified = true;
    EXPECT_TRUE(store.isProjectChanged());
}

// projectCanClose asks only when the file and the controls differ. Cancel keeps the project open,
// and Yes saves before closing.
TEST_F(StoreTest, ProjectCanCloseAsksAndFollowsTheAnswer) {
    FormSettingsStore store(m_host, m_reporter);
    listProperties(store);
    store.setProject(storeFile());
    store.saveProject();
    m_host.setText("edText", "edited");
    std::string asked;
    store.askSaveChanges = [&](const std::string& question) {
        asked = question;
        return SaveChangesAnswer::Cancel;
    };
    EXPECT_FALSE(store.projectCanClose());
    EXPECT_EQ(asked,
              "Project settings has changed. Save changes?\r\r(Press Shift-Cancel to examine differences in "
              "Winmerge)");
    store.askSaveChanges = [](const std::string&) { return SaveChangesAnswer::Yes; };
    EXPECT_TRUE(store.projectCanClose());
    EXPECT_EQ(readTextFileLines(storeFile())[1], ">edited");
}

// lastLoadedFileDt counts in days, so a number of seconds is divided by 86400. A difference of 1
// second or exactly 3600 seconds is not treated as an outside change, but 10 seconds is.
TEST_F(StoreTest, ModifiedExternallyIgnoresTheDaylightSavingHour) {
    FormSettingsStore store(m_host, m_reporter);
    listProperties(store);
    store.setProject(storeFile());
    store.saveProject();
    EXPECT_FALSE(store.projectModifiedExternally());
    const DateValue saved = store.lastLoadedFileDt;
    for (const auto& [seconds, expected] :
         std::vector<std::pair<int, bool>>{{1, false}, {10, true}, {3600, false}}) {
        store.lastLoadedFileDt = saved - seconds / 86400.0;
        EXPECT_EQ(store.projectModifiedExternally(), expected) << seconds;
    }
    // A file that has disappeared is not reported as modified from outside.
    std::filesystem::remove(storeFile());
    EXPECT_FALSE(store.projectModifiedExternally());
}

// The first store keeps a named lock for as long as its project is open. The lock name is built
// from the file path without its four-character ".ini" extension.
TEST_F(StoreTest, SecondStoreOnTheSameFileIsRefused) {
    FormSettingsStore first(m_host, m_reporter);
    listProperties(first);
    ASSERT_TRUE(first.setProject(storeFile()));
    MemoryPropertyHost otherHost;
    FormSettingsStore second(otherHost, m_reporter);
    EXPECT_FALSE(second.setProject(storeFile()));
    const std::string lockName = lockNameOf(storeFile().substr(0, storeFile().size() - 4));
    EXPECT_EQ(m_reporter.texts(RecordingReporter::Kind::Error),
              (std::vector<std::string>{"Could not create mutex: " + lockName,
                                        "Project settings is already open"}));
    // Closing the first project releases the lock, so the second store can then open the same
    // file.
    EXPECT_TRUE(first.closeProject(true));
    EXPECT_TRUE(second.setProject(storeFile()));
}

TEST_F(StoreTest, SaveFailureIsReported) {
    FormSettingsStore store(m_host, m_reporter);
    listProperties(store);
    // The lock is skipped so that setProject gets as far as the save, which then fails because the
    // folder does not exist.
    store.forceNomutex = true;
    store.setProject(settingsFile("no/such/folder/settings.ini"));
    store.saveProject();
    EXPECT_EQ(
        m_reporter.texts(RecordingReporter::Kind::Error),
        (std::vector<std::string>{"Saving to " + settingsFile("no/such/folder/settings.ini") + " FAILED"}));
}

// The positions file holds one line: left, top, width, height, then "Norm" or "Max".
TEST_F(StoreTest, WindowPositionsRoundTrip) {
    MemoryPropertyHost window;
    window.setWorkArea(1600, 900);
    FormSettingsStore store(window, m_reporter);
    store.saveFormSize = true;
    store.formSizeLoad();
    // With no positions file, the window covers the whole 1600 by 900 work area.
    EXPECT_EQ(window.placement(), (WindowPlacement{0, 0, 1600, 900, false}))
        << "without a file: the work area";

    window.setPlacement({30, 40, 800, 600, false});
    store.formSizeSave();
    EXPECT_EQ(readTextFileLines(settingsFile("tessix.positions.ini")),
              (std::vector<std::string>{"30,40,800,600,Norm"}));
    window.setPlacement({});
    store.formSizeLoad();
    EXPECT_EQ(window.placement(), (WindowPlacement{30, 40, 800, 600, false}));

    window.setPlacement({30, 40, 800, 600, true});
    store.formSizeSave();
    // A maximized window is saved as a rectangle set inside the work area (100 + 1400 + 100 = 1600
    // and 112 + 676 + 112 = 900) with the "Max" flag. Loading it fills the work area.
    EXPECT_EQ(readTextFileLines(settingsFile("tessix.positions.ini")),
              (std::vector<std::string>{"100,112,1400,676,Max"}));
    store.formSizeLoad();
    EXPECT_EQ(window.placement(), (WindowPlacement{0, 0, 1600, 900, true}));

    // A line with only three fields, whose size is not positive, sets just the position and keeps
    // the current 700 by 500 size.
    writeTextFileLines(settingsFile("tessix.positions.ini"), {"5,6,-1"});
    window.setPlacement({0, 0, 700, 500, false});
    store.formSizeLoad();
    EXPECT_EQ(window.placement(), (WindowPlacement{5, 6, 700, 500, false})) << "non-positive sizes are kept";
}

} // namespace tessix

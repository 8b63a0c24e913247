// The comparison setup without a window: history copies and ages, the project lists and their filters, the
// project that matches a connection, similar projects, and the choice of the diff program.

#include "project/file_times.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "util/text_file.h"
#include "workspace/compare/compare_projects.h"
#include "workspace/compare/ddl_history.h"
#include "workspace/compare/diff_tool.h"
#include "workspace/compare/similar_projects_choice.h"
#include "workspace/dialogs/connection_frame_model.h"
#include "workspace/dialogs/local_databases.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace tessix {
namespace {

namespace fs = std::filesystem;

// Times here are counted in days, so one second is this fraction of a day.
constexpr double kSecond = 1.0 / 86400.0;

// Creates or truncates the file with a single byte and default permissions.
void touch(const fs::path& path) {
    std::ofstream(path) << "x";
}

// Parts equal to zero are left out ("1d 3s"), and under a second rounds down to "0s". "ago" is
// added only for times in the past, so 90 seconds ahead reads "1m 30s", and a zero age reads "0s".
TEST(FileAgeText, WritesThePartsAboveZeroAndAgoForThePast) {
    struct Case {
        double secondsAgo;
        const char* text;
    };
    const Case cases[] = {
        {0, "0s"},
        {0.9, "0s"},
        {59, "59s ago"},
        {2 * 3600 + 5 * 60, "2h 5m ago"},
        {86400 + 3, "1d 3s ago"},
        {3 * 86400 + 4 * 3600 + 5 * 60 + 6, "3d 4h 5m 6s ago"},
        {-90, "1m 30s"},
    };
    const DateValue now = 45000.5;
    for (const Case& c : cases)
        EXPECT_EQ(fileAgeText(now - c.secondsAgo * kSecond, now), c.text) << c.secondsAgo;
}

// Only the three names carrying a date, time and milliseconds stamp are listed, newest first. Left
// out: the plain file, the ".last" variant, another stem, another extension, an empty stamp and a
// folder with a matching name.
TEST(DdlHistoryNames, ListsTheTimeStampedCopiesNewestFirst) {
    test::TempFolder folder;
    for (const char* name :
         {"MsSqlDdl.sql", "MsSqlDdl_20240131_142501_007.sql", "MsSqlDdl_20250102_080000_000.sql",
          "MsSqlDdl_20231201_000000_000.sql", "MsSqlDdl_20240101.last.sql", "Other_20240101.sql",
          "MsSqlDdl_20240101.txt", "MsSqlDdl_.sql"})
        touch(folder.path() / name);
    fs::create_directory(folder.path() / "MsSqlDdl_folder.sql");

    EXPECT_EQ(
        ddlHistoryNames(folder.path() / "MsSqlDdl.sql"),
        (std::vector<std::string>{"MsSqlDdl_20250102_080000_000.sql", "MsSqlDdl_20240131_142501_007.sql",
                                  "MsSqlDdl_20231201_000000_000.sql"}));
    // A missing folder gives an empty list.
    EXPECT_TRUE(ddlHistoryNames(folder.path() / "missing" / "MsSqlDdl.sql").empty());
}

// Before the file exists both texts say "not found". Afterwards they give the file name and its
// age, taken from its modification time.
TEST(DdlFileTexts, NameTheFileAndItsAgeOrSayNotFound) {
    test::TempFolder folder;
    const fs::path ddl = folder.path() / "MsSqlDdl.sql";
    EXPECT_EQ(lastDdlText(ddl, 45000), "Last DDL: not found");
    EXPECT_EQ(historyFileText(ddl, 45000), "History file: not found");
    touch(ddl);
    const DateValue saved = fileModificationTime(ddl);
    EXPECT_EQ(lastDdlText(ddl, saved + (2 * 3600 + 5 * 60) * kSecond),
              "Last DDL: MsSqlDdl.sql, saved 2h 5m ago");
    // At the saved moment itself the age is "0s", without "ago".
    EXPECT_EQ(historyFileText(ddl, saved), "History file: MsSqlDdl.sql, saved 0s");
}

// The server goes into the connection string as Data Source and the database as Initial Catalog.
Project project(const std::string& name, const std::string& database, const std::string& server,
                bool local = true, const std::string& url = {}) {
    Project made;
    made.projectName = name;
    made.defaultDatabase = database;
    made.type1ConnectionString = "Data Source=" + server + ";Initial Catalog=" + database;
    made.localWebServer = local;
    made.tessixUrl = url;
    return made;
}

// Each test points the settings folder at its own temp folder and resets it afterwards, so project
// list saves land there.
class CompareProjectsTest : public ::testing::Test {
protected:
    void SetUp() override { setSettingsFolderOverride(m_folder.path().string()); }
    void TearDown() override { setSettingsFolderOverride(""); }

    // createProject gives the new project its id; add copies the wanted fields over it and
    // restores that id.
    Project& add(const Project& from) {
        Project& created = projects.createProject();
        const std::string id = created.id;
        created = from;
        created.id = id;
        return created;
    }

    test::TempFolder m_folder;
    ProjectList projects;
};

TEST_F(CompareProjectsTest, ProjectListsFilterOnNameDatabaseAndServerJoined) {
    add(project("Shop", "ShopDb", "SRV1"));
    add(project("Shop copy", "ShopDb", "srv2"));
    add(project("Books", "Library", "srv1"));
    const auto names = [this](const char* filter) {
        std::vector<std::string> found;
        for (const ProjectRow& row : filteredProjectRows(projects, filter))
            found.push_back(row.name);
        return found;
    };
    // Name, database and server are matched without case, as "srv1" finding "SRV1" shows.
    EXPECT_EQ(names(""), (std::vector<std::string>{"Shop", "Shop copy", "Books"}));
    EXPECT_EQ(names("shop -copy"), (std::vector<std::string>{"Shop"}));
    EXPECT_EQ(names("srv1"), (std::vector<std::string>{"Shop", "Books"}));
    // The three fields are joined without separators, so a word may span two of them.
    EXPECT_EQ(names("librarysrv"), (std::vector<std::string>{"Books"}));
    // The first field of ProjectRow is the project's index in the list, 2 for the third project.
    EXPECT_EQ(filteredProjectRows(projects, "books").front(), (ProjectRow{2, "Books", "Library", "srv1"}));
}

// Names are trimmed and compared without case, and rows follow the given order. A name with no
// project gives index -1 with empty database and server.
TEST_F(CompareProjectsTest, SimilarRowsFollowTheNamesAndKeepUnknownOnes) {
    add(project("Shop", "ShopDb", "srv1"));
    EXPECT_EQ(similarProjectRows(projects, {"gone", " shop "}),
              (std::vector<ProjectRow>{{-1, "gone", "", ""}, {0, "Shop", "ShopDb", "srv1"}}));
}

TEST_F(CompareProjectsTest, MatchingProjectNeedsServerDatabaseAndTheSameAgentUnlessLocal) {
    add(project("", "ShopDb", "srv1"));
    add(project("Remote", "ShopDb", "srv1", false, "https://a.example/Tessix.aspx"));
    add(project("Local", "Other", "srv1"));
    // Server and database are compared without case or trailing blanks, so "SRV1 " matches "srv1".
    // Remote projects also need the same agent URL and user name.
    EXPECT_EQ(findMatchingProject(projects,
                                  project("x", "ShopDb", "SRV1 ", false, "https://a.example/Tessix.aspx")),
              1);
    // Another agent URL, or another account, is another connection.
    EXPECT_EQ(
        findMatchingProject(projects, project("x", "ShopDb", "srv1", false, "https://b.example/Tessix.aspx")),
        -1);
    Project otherAccount = project("x", "ShopDb", "srv1", false, "https://a.example/Tessix.aspx");
    otherAccount.tessixUserName = "someone";
    EXPECT_EQ(findMatchingProject(projects, otherAccount), -1);
    // A project on the local agent matches whatever agent the candidate names.
    EXPECT_EQ(findMatchingProject(projects, project("x", "other", "srv1", false, "https://b.example/")), 2);
    EXPECT_EQ(findMatchingProject(projects, project("x", "ShopDb", "srv9")), -1);
}

TEST_F(CompareProjectsTest, SqliteProjectsMatchOnlyTheirOwnFile) {
    // Bare file paths have neither server nor catalog: they must not all look like one database.
    for (const char* file : {"/data/demo.db", "/data/other demo.db"}) {
        Project& added = add(project(file, "", ""));
        added.type1ConnectionString = file;
    }
    Project candidate = project("x", "", "");
    candidate.type1ConnectionString = "/data/other demo.db";
    // A bare path and the "Data Source=" form of the same file match each other.
    EXPECT_EQ(findMatchingProject(projects, candidate), 1);
    candidate.type1ConnectionString = "Data Source=/data/demo.db";
    EXPECT_EQ(findMatchingProject(projects, candidate), 0);
    candidate.type1ConnectionString = "/data/third.db";
    EXPECT_EQ(findMatchingProject(projects, candidate), -1);
}

// Reports no local databases and does nothing on connect, so the frame model runs without a
// database server.
class NoLocalDatabases : public LocalDatabases {
public:
    std::vector<std::string> databaseNames(const std::string&) override { return {}; }
    void connect(const std::string&) override {}
};

// The frame loads "Shop - Prod" and picks database "Test", and no project has srv1 with Test. So a
// new project is made; its proposed name "Shop - Test" is taken by project 0, so it becomes "Shop
// - Test (2)". A fresh list loaded from the settings folder shows it was saved.
TEST_F(CompareProjectsTest, FrameProjectIsReusedOrCreatedUniqueAndSaved) {
    add(project("Shop - Test", "Other", "srv1"));
    add(project("Shop - Prod", "Prod", "srv1"));
    RecordingReporter reporter;
    NoLocalDatabases local;
    ConnectionFrameModel frame(projects, reporter, local);
    frame.loadFromProjectX(projects.at(1));
    frame.databaseChosen("Test");

    const int created =
        projectForFrame(projects, frame, otherDatabaseProjectName("Shop - Prod", "Prod", "Test"));
    ASSERT_EQ(created, 2);
    EXPECT_EQ(projects.at(2).projectName, "Shop - Test (2)");
    EXPECT_EQ(projects.at(2).defaultDatabase, "Test");
    ProjectList saved;
    saved.loadProjectList();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved.at(2).projectName, "Shop - Test (2)");

    // A second comparison with the same database finds the project made by the first.
    EXPECT_EQ(projectForFrame(projects, frame, "unused"), 2);
    EXPECT_EQ(projects.size(), 3);
}

// Each occurrence of the open database, in the same case, is dropped from the project name
// together with the dash left before it. Then " - " and the other database are appended. "Shop
// prod" differs in case and stays whole, and a name that empties out gives "- Test".
TEST(OtherDatabaseProjectName, DropsTheOpenDatabaseAndAppendsTheOther) {
    struct Case {
        const char* name;
        const char* database;
        const char* other;
        const char* expected;
    };
    const Case cases[] = {
        {"Shop - Prod", "Prod", "Test", "Shop - Test"},
        {"Shop Prod", "Prod", "Test", "Shop - Test"},
        {"Prod", "Prod", "Test", "- Test"},
        {"Prod shop Prod", "Prod", "Test", "shop - Test"},
        {"Shop prod", "Prod", "Test", "Shop prod - Test"},
        {"Shop", "", "Test", "Shop - Test"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(otherDatabaseProjectName(c.name, c.database, c.other), c.expected) << c.name;
}

// init leaves out the open project, matched without case, and the blank name. It ticks the listed
// names found without case and drops unknown ones. visible applies a name filter to the entries.
// Ticks persist across filters, a tick for an unknown name adds nothing, and tickedNames returns
// the ticked entries.
TEST_F(CompareProjectsTest, SimilarProjectsChoiceTicksFiltersAndKeepsTicksAcrossFilters) {
    for (const char* name : {"Open", "Beta", " ", "Alpha shop", "alpha test"})
        add(project(name, "db", "srv"));
    SimilarProjectsChoice choice;
    choice.init(projects, "open", {"ALPHA TEST", "gone"});
    EXPECT_EQ(choice.entries(), (std::vector<SimilarProjectsChoice::Entry>{
                                    {"Beta", false}, {"Alpha shop", false}, {"alpha test", true}}));
    EXPECT_EQ(choice.visible("alpha -test"),
              (std::vector<SimilarProjectsChoice::Entry>{{"Alpha shop", false}}));
    choice.setTicked("Alpha shop", true);
    choice.setTicked("alpha test", false);
    choice.setTicked("unknown", true);
    EXPECT_EQ(choice.visible("alpha").front().ticked, true);
    EXPECT_EQ(choice.tickedNames(), (std::vector<std::string>{"Alpha shop"}));
}

// A non-blank setting is trimmed and looked up alone. Otherwise meld, kdiff3 and kompare are tried
// in that order, and the lookup's path is returned.
TEST(ChooseDiffTool, SettingFirstThenTheDefaultsInOrder) {
    struct Case {
        const char* setting;
        std::vector<std::string> installed;
        const char* program;
    };
    const Case cases[] = {
        {"", {"meld", "kdiff3"}, "/bin/meld"},
        {"", {"kompare", "kdiff3"}, "/bin/kdiff3"},
        {"", {"kompare"}, "/bin/kompare"},
        {" mydiff ", {"meld", "mydiff"}, "/bin/mydiff"},
    };
    for (const Case& c : cases) {
        // The lookup gives "/bin/" plus the name for installed programs and an empty string
        // otherwise.
        const DiffToolChoice choice = chooseDiffTool(c.setting, [&c](const std::string& name) {
            return std::find(c.installed.begin(), c.installed.end(), name) == c.installed.end()
                       ? std::string()
                       : "/bin/" + name;
        });
        EXPECT_EQ(choice.program, c.program) << c.setting;
        EXPECT_TRUE(choice.message.empty());
    }
    const auto nothing = [](const std::string&) { return std::string(); };
    // With nothing found, the message names the "Diff tool" setting and the three defaults tried.
    const DiffToolChoice none = chooseDiffTool("", nothing);
    EXPECT_TRUE(none.program.empty());
    EXPECT_NE(none.message.find("\"Diff tool\""), std::string::npos) << none.message;
    EXPECT_NE(none.message.find("meld, kdiff3, kompare"), std::string::npos) << none.message;
    // A named program that is missing is not replaced by a default behind the user's back.
    const DiffToolChoice missing = chooseDiffTool("mydiff", [](const std::string& name) {
        return name == "meld" ? std::string("/bin/meld") : std::string();
    });
    EXPECT_TRUE(missing.program.empty());
    EXPECT_NE(missing.message.find("\"mydiff\""), std::string::npos) << missing.message;
}

// Folders are searched in order. The meld in first is skipped because touch leaves it without
// execute permission, and the kdiff3 folder is skipped too. A name holding a path is checked as
// given: the executable copy is found even with an empty search path, and the other is refused. An
// empty name finds nothing.
TEST(FindProgramOnPath, TakesExecutableFilesOfThePathFoldersOnly) {
    test::TempFolder folder;
    const fs::path first = folder.path() / "first";
    const fs::path second = folder.path() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    touch(first / "meld");
    touch(second / "meld");
    fs::permissions(second / "meld", fs::perms::owner_all);
    fs::create_directory(first / "kdiff3");
    // The "::" puts an empty entry between the two folders.
    const std::string searchPath = first.string() + "::" + second.string();
    EXPECT_EQ(findProgramOnPath("meld", searchPath), (second / "meld").string());
    EXPECT_EQ(findProgramOnPath("kdiff3", searchPath), "");
    EXPECT_EQ(findProgramOnPath((second / "meld").string(), ""), (second / "meld").string());
    EXPECT_EQ(findProgramOnPath((first / "meld").string(), searchPath), "");
    EXPECT_EQ(findProgramOnPath("", searchPath), "");
    // An empty entry is not the current folder.
    const fs::path before = fs::current_path();
    fs::current_path(second);
    EXPECT_EQ(findProgramOnPath("meld", ":"), "");
    // The working folder is restored so later tests and the temp folder's removal are unaffected.
    fs::current_path(before);
}

} // namespace
} // namespace tessix

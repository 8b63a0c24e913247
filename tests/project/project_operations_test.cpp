/*
 * Tests the project operations that work on the list of projects: renaming or removing a name in
 * every project's similar-projects list, duplicating a project, deleting one with confirmations,
 * moving one, and making a workstation id. The fixture writes three projects to the saved list,
 * Shop, Lab and Archive, so that indexes 0, 1 and 2 are fixed. settingsOf gives each project's
 * settings.ini, which the tests write before an operation and read back after it.
 * ScriptedQuestions stands in for the user: it hands out queued answers in order and records every
 * question, so a test can check both what was asked and what followed. Results are checked in
 * memory and, where saving matters, in a freshly loaded ProjectList.
 */
#include "project/form_settings_store.h"
#include "project/memory_property_host.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/project_operations.h"
#include "project/similar_projects.h"
#include "project/workstation_id.h"
#include "temporary_settings.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <deque>

namespace tessix {

namespace {

// Answers the dialog's questions from a script and records them.
class ScriptedQuestions : public ProjectQuestions {
public:
    // Answers for askText, taken from the front; a std::nullopt answer makes duplicateProject give
    // up and return nullptr, as the duplicate test shows.
    std::deque<std::optional<std::string>> texts;
    // Answers for confirm, taken from the front in the order the code asks.
    std::deque<bool> confirmations;
    // Every question in the order asked, so a test can compare the whole dialog with one list.
    std::vector<std::string> asked;

    std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                       const std::string& proposal) override {
        // Joining title, prompt and proposal with "|" lets one string check all three, e.g. "New
        // project|New project name|Shop (2)".
        asked.push_back(title + "|" + prompt + "|" + proposal);
        auto answer = texts.front();
        texts.pop_front();
        return answer;
    }
    bool confirm(const std::string& question) override {
        asked.push_back(question);
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
};

} // namespace

class ProjectOperationsTest : public TemporarySettingsTest {
protected:
    void SetUp() override {
        TemporarySettingsTest::SetUp();
        // The order of creation fixes the indexes used below: 0 is Shop, 1 is Lab, 2 is Archive.
        for (const char* name : {"Shop", "Lab", "Archive"})
            m_list.createProject().projectName = name;
        // Saved so that a second ProjectList that loads the list, as the tests do, sees the same
        // three projects.
        m_list.saveProjectList();
    }
    // Path of settings.ini inside the folder of the project at that index.
    std::string settingsOf(int index) {
        return projectFile(getProjectDetails(m_list.at(index)), "settings.ini");
    }

    ProjectList m_list;
    RecordingReporter m_reporter;
};

TEST_F(ProjectOperationsTest, RenameAndRemoveInSimilarProjectsOfEveryProjectFolder) {
    // Shop names Lab under [edSimilarProjects.Items] and itself under [edDatabases.Lines]; only
    // the similar-projects entry may change.
    writeTextFileLines(settingsOf(0), {"[edLastSQL.Lines]", ">select 1", "[edSimilarProjects.Items]", ">Lab",
                                       ">Archive", "[edDatabases.Lines]", ">Shop"});
    // Lab's own file has "Lab" only in another section, so it must come back unchanged.
    writeTextFileLines(settingsOf(1), {"[edDatabases.Lines]", ">Lab"});
    // ">Lab (old)" checks that only a whole entry matches, not a name that starts with Lab.
    writeTextFileLines(settingsOf(2), {"[edSimilarProjects.Items]", ">Lab (old)", ">Lab"});
    // The memory host plays the open form, whose list box must be renamed along with the files.
    MemoryPropertyHost open;
    open.addComponent("edSimilarProjects", ControlKind::ListBox);
    open.setLines("edSimilarProjects", {"Lab", "Other"});

    renameInSimilarProjects(m_list, "Lab", "Lab 2", &open);

    EXPECT_EQ(readTextFileLines(settingsOf(0)),
              (std::vector<std::string>{"[edLastSQL.Lines]", ">select 1", "[edSimilarProjects.Items]",
                                        ">Lab 2", ">Archive", "[edDatabases.Lines]", ">Shop"}));
    EXPECT_EQ(readTextFileLines(settingsOf(1)), (std::vector<std::string>{"[edDatabases.Lines]", ">Lab"}));
    EXPECT_EQ(readTextFileLines(settingsOf(2)),
              (std::vector<std::string>{"[edSimilarProjects.Items]", ">Lab (old)", ">Lab 2"}));
    EXPECT_EQ(open.lines("edSimilarProjects"), (std::vector<std::string>{"Lab 2", "Other"}));

    // Removal deletes "Lab 2" from every similar-projects section and from the open list, while
    // "Archive", "Lab (old)" and "Other" stay.
    removeFromSimilarProjects(m_list, "Lab 2", &open);
    EXPECT_EQ(readTextFileLines(settingsOf(0)),
              (std::vector<std::string>{"[edLastSQL.Lines]", ">select 1", "[edSimilarProjects.Items]",
                                        ">Archive", "[edDatabases.Lines]", ">Shop"}));
    EXPECT_EQ(readTextFileLines(settingsOf(2)),
              (std::vector<std::string>{"[edSimilarProjects.Items]", ">Lab (old)"}));
    EXPECT_EQ(open.lines("edSimilarProjects"), (std::vector<std::string>{"Other"}));
}

TEST_F(ProjectOperationsTest, DuplicateAsksAgainWhileTheNameIsTaken) {
    m_list.at(0).defaultDatabase = "ShopDb";
    ScriptedQuestions questions;
    // "lab" differs from the existing "Lab" only in case, yet it counts as taken; the second
    // answer is free.
    questions.texts = {std::string("lab"), std::string("Shop copy")};
    Project* copy = duplicateProject(m_list, 0, questions, m_reporter);
    ASSERT_TRUE(copy);
    // The first proposal is "Shop (2)"; after the clash the rejected answer is offered again as
    // the proposal.
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"New project|New project name|Shop (2)",
                                                         "New project|New project name|lab"}));
    EXPECT_EQ(m_reporter.texts(RecordingReporter::Kind::Error),
              (std::vector<std::string>{"There is another project with this name. Please type another one"}));
    // The copy takes the new name and keeps the source's default database, but gets its own id.
    EXPECT_EQ(copy->projectName, "Shop copy");
    EXPECT_EQ(copy->defaultDatabase, "ShopDb");
    EXPECT_NE(copy->id, m_list.at(0).id);
    ProjectList reread;
    reread.loadProjectList();
    // The copy is saved at the end of the list, after the three fixture projects.
    EXPECT_EQ(reread.findProject("Shop copy"), 3);

    questions.texts = {std::nullopt};
    EXPECT_EQ(duplicateProject(m_list, 0, questions, m_reporter), nullptr);
}

TEST_F(ProjectOperationsTest, DeleteRemovesFolderEntryAndSimilarNames) {
    writeTextFileLines(settingsOf(0), {"[edSimilarProjects.Items]", ">Lab"});
    const std::string labFolder = projectFolder(getProjectDetails(m_list.at(1)));
    // A file in Lab's folder means deletion has to remove a folder that is not empty.
    writeTextFileUtf8(labFolder + "History.log", "x");
    // Archive is open; after Lab at index 1 goes, Archive moves down to index 1.
    m_list.currentProjectIndex = 2;
    ScriptedQuestions questions;
    // One yes is enough because Lab is not the open project.
    questions.confirmations = {true};
    ASSERT_TRUE(deleteProject(
        m_list, 1, questions, [] { return false; }, nullptr));
    EXPECT_FALSE(std::filesystem::exists(labFolder));
    EXPECT_EQ(readTextFileLines(settingsOf(0)), (std::vector<std::string>{"[edSimilarProjects.Items]"}));
    EXPECT_EQ(m_list.currentProjectIndex, 1) << "the open project keeps its place";
    ProjectList reread;
    reread.loadProjectList();
    EXPECT_EQ(reread.size(), 2);
    EXPECT_EQ(reread.findProject("Lab"), -1);
}

TEST_F(ProjectOperationsTest, DeletingTheOpenProjectNeedsASecondYesAndAClose) {
    m_list.currentProjectIndex = 0;
    ScriptedQuestions questions;
    // Two yes answers: the second answers the extra question about the CURRENT project.
    questions.confirmations = {true, true};
    EXPECT_FALSE(deleteProject(
        m_list, 0, questions, [] { return false; }, nullptr))
        << "the close was refused";
    EXPECT_EQ(questions.asked.back(), "Are you sure you want to delete the CURRENT project?");
    // A no to the second question stops the deletion even though the close would succeed.
    questions.confirmations = {true, false};
    EXPECT_FALSE(deleteProject(
        m_list, 0, questions, [] { return true; }, nullptr));
    EXPECT_EQ(m_list.size(), 3);
    // The close callback clears the current index itself before reporting success, and only then
    // does the deletion go ahead.
    questions.confirmations = {true, true};
    EXPECT_TRUE(deleteProject(
        m_list, 0, questions,
        [this] {
            m_list.currentProjectIndex = -1;
            return true;
        },
        nullptr));
    EXPECT_EQ(m_list.size(), 2);
}

TEST_F(ProjectOperationsTest, MoveExchangesNeighbours) {
    m_list.currentProjectIndex = 0;
    // Index 0 has no neighbour above, so the move fails and nothing changes.
    EXPECT_FALSE(moveProject(m_list, 0, -1));
    // Shop and Lab swap places, and the current index follows Shop from 0 to 1.
    EXPECT_TRUE(moveProject(m_list, 0, +1));
    EXPECT_EQ(m_list.at(0).projectName, "Lab");
    EXPECT_EQ(m_list.at(1).projectName, "Shop");
    EXPECT_EQ(m_list.currentProjectIndex, 1);
}

TEST_F(ProjectOperationsTest, WorkStationIdIsMadeOnceAndSaved) {
    MemoryPropertyHost host;
    host.addComponent("edWorkStationId", ControlKind::Edit);
    // The store reads and writes only edWorkStationId.Text of the memory host; setSingleProject
    // makes it save to tessix.ini in the settings folder.
    FormSettingsStore settings(host, m_reporter);
    settings.propertiesList = {"edWorkStationId.Text"};
    settings.setSingleProject();
    const std::string id = generateWorkStationId(settings);
    // The id ends in a dash and a number, so the last dash marks where the number starts.
    const size_t dash = id.rfind('-');
    ASSERT_NE(dash, std::string::npos);
    const int number = std::stoi(id.substr(dash + 1));
    // The number has exactly seven digits.
    EXPECT_GE(number, 1000000);
    EXPECT_LE(number, 9999999);
    // A second call returns the stored id instead of making a new one.
    EXPECT_EQ(generateWorkStationId(settings), id);
    EXPECT_EQ(readTextFileLines(settingsFile("tessix.ini")),
              (std::vector<std::string>{"[edWorkStationId.Text]", ">" + id}));
}

} // namespace tessix

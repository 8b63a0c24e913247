/*
 * Drives ProjectController against a recording window, an in-memory control host and a temporary
 * settings folder. The fixture saves a two-project list and builds the controller over it. DDL
 * generation finishes are queued on a dispatcher that nothing runs, because no agent answers these
 * projects. The tests open and close projects and check the window's event order, the values
 * mirrored into controls, the saved files and the agent client's settings. They then switch
 * databases to reach a matching project or a newly created one. A last test checks
 * applyProjectToClient on its own.
 */
#include "client/agent_table.h"
#include "client/queued_dispatcher.h"
#include "client/request_workers.h"
#include "main_window_fixture.h"
#include "project/memory_property_host.h"
#include "project/project_client.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "project/project_password.h"
#include "project/project_window.h"
#include "temporary_settings.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/text_file.h"

namespace tessix {

class ProjectControllerTest : public TemporarySettingsTest {
protected:
    void SetUp() override {
        TemporarySettingsTest::SetUp();
        addMainWindowControls(m_host);
        // Project 0 has an empty URL and default database so the open test can see them filled
        // with defaults. Its connection string gives the server "srv" that appears in the title.
        Project& shop = m_list.createProject();
        shop.projectName = "Shop Sales";
        shop.localWebServer = false;
        shop.tessixUrl = "";
        shop.type1ConnectionString = "Data Source=SRV;Initial Catalog=Sales;";
        shop.defaultDatabase = "";
        // A second project exists to be switched to, and the switch test creates its new project
        // from it.
        m_list.createProject().projectName = "Other";
        // The list is saved before the controller exists, so a test that rereads the file starts
        // from these two projects.
        m_list.saveProjectList();
        m_controller = std::make_unique<ProjectController>(m_list, m_host, m_window, m_reporter, m_workers);
        m_controller->comparisonSetupOpening = true; // no agent behind these projects
        m_controller->applicationSettings().setSingleProject();
    }
    // Details are derived from the project as it is at the moment of the call, so they reflect any
    // defaults that opening has filled in.
    ProjectDetails detailsOf(int index) { return getProjectDetails(m_list.at(index)); }

    ProjectList m_list;
    MemoryPropertyHost m_host;
    RecordingProjectWindow m_window;
    RecordingReporter m_reporter;
    // No agent answers these projects: the finish of a generation they start is held and never runs.
    QueuedDispatcher m_dispatcher;
    RequestWorkers m_workers{m_dispatcher};
    std::unique_ptr<ProjectController> m_controller;
};

TEST_F(ProjectControllerTest, OpenFillsDefaultsLoadsStoresAndFiles) {
    const ProjectDetails details = detailsOf(0);
    // Store lines use the ">" marker. The two databases listed here later fill the databases box.
    writeTextFileLines(projectFile(details, "settings.ini"),
                       {"[edLastSQL.Lines]", ">select 1", "[edDatabases.Lines]", ">Sales", ">Archive"});
    // The objects file names one table, "Orders", and the schema cache later finds it by its
    // lower-cased name.
    writeTextFileLines(details.databaseObjectsFile, {"[tables]", "T,Orders", "[fields]", "[primary_keys]"});
    writeTextFileLines(details.columnSizesFile, {"Orders.Id=40"});
    writeTextFileLines(details.lastBackupStateFile, {"[state]"});

    // Opening fills the empty default database with "#master" and the empty URL with "localhost",
    // as the checks below show.
    ASSERT_TRUE(m_controller->openProject(0));

    const Project& project = m_list.at(0);
    EXPECT_EQ(project.defaultDatabase, "#master");
    EXPECT_EQ(project.tessixUrl, "localhost");
    EXPECT_TRUE(m_controller->currentDetails.active);
    EXPECT_EQ(m_controller->currentDetails.databaseId, "#master");
    EXPECT_EQ(m_host.text("edLastSelectedProject"), "Shop Sales");
    EXPECT_EQ(m_host.lines("edLastSQL"), (std::vector<std::string>{"select 1"}));
    EXPECT_EQ(m_host.lines("edColumnSizes"), (std::vector<std::string>{"Orders.Id=40"}));
    EXPECT_TRUE(m_controller->schemaCache().isTable("orders"));
    // The views hear of the open project once its files are read and the databases box is filled, still
    // inside the loading display.
    EXPECT_EQ(
        m_window.events,
        (std::vector<std::string>{
            "begin Loading project",
            "title - [Shop Sales] :: server: [srv] :: database: [#master]|"
            "[Shop Sales]  :: server: [srv] :: database: [#master]",
            "status Generating schema", "ddl task ti Generating schema...", // MsSqlDdl.sql is missing
            "opened Shop Sales schema backup [" + details.lastBackupStateFile + "] databases 2", "end"}));
    // The box is sorted, "Archive" before "Sales", although the store listed them the other way
    // round.
    EXPECT_EQ(m_window.databases, (std::vector<std::string>{"Archive", "Sales"}));
    EXPECT_EQ(m_window.databaseText, "#master");
    EXPECT_EQ(readTextFileLines(settingsFile("tessix.ini"))[1], ">Shop Sales")
        << "the last project is saved at once";

    // The main client takes its URL, the default agent password, the project folder and an
    // instance id that starts with "Tessix".
    AgentTable& client = m_controller->mainClient();
    EXPECT_EQ(client.settings().mssqlApplicationUrl, "localhost");
    EXPECT_EQ(client.settings().tessixPassword, defaultAgentPassword());
    EXPECT_EQ(client.settings().settingsFolder, projectFolder(details));
    EXPECT_EQ(client.settings().tessixInstanceId.rfind("Tessix", 0), 0u);
}

TEST_F(ProjectControllerTest, CloseSavesTheStoreAndIsRefusedWhileTasksRun) {
    ASSERT_TRUE(m_controller->openProject(0));
    EXPECT_TRUE(std::filesystem::exists(projectFile(detailsOf(0), "settings.ini"))) << "created when missing";
    // Without cache files the opened event has no "schema" flag, an empty backup path and zero
    // databases.
    EXPECT_TRUE(m_window.saw("opened Shop Sales backup [] databases 0")) << "no cache, no backup state";
    m_host.setLines("edLastSQL", {"select 2"});

    // While tasks are active, closing is refused with one info message. Opening another project is
    // refused too, because it has to close first, so the current index stays 0.
    m_window.tasksActive = true;
    EXPECT_FALSE(m_controller->closeCurrentProject());
    EXPECT_EQ(m_reporter.texts(RecordingReporter::Kind::Info),
              (std::vector<std::string>{"You cannot switch away from the current project, because there are "
                                        "active tasks"}));
    EXPECT_FALSE(m_controller->openProject(1)) << "opening another project closes first";
    EXPECT_EQ(m_list.currentProjectIndex, 0);

    m_window.tasksActive = false;
    // Closing saves the store, so the edLastSQL edit made after opening ends up in settings.ini
    // under its section.
    ASSERT_TRUE(m_controller->closeCurrentProject());
    EXPECT_EQ(m_list.currentProjectIndex, -1);
    EXPECT_FALSE(m_controller->currentDetails.active);
    EXPECT_TRUE(m_controller->schemaCache().objects().empty());
    EXPECT_EQ(m_host.text("edLastSelectedProject"), "");
    EXPECT_EQ(std::vector<std::string>(m_window.events.end() - 2, m_window.events.end()),
              (std::vector<std::string>{"closing", "closed"}));
    const std::vector<std::string> saved = readTextFileLines(projectFile(detailsOf(0), "settings.ini"));
    const auto section = std::find(saved.begin(), saved.end(), "[edLastSQL.Lines]");
    ASSERT_NE(section, saved.end());
    EXPECT_EQ(*(section + 1), ">select 2");
}

TEST_F(ProjectControllerTest, SwitchDatabaseOpensTheMatchingProjectOrCreatesOne) {
    // Project 1's URL differs from project 0's only in case and a trailing blank, yet it counts as
    // the same agent.
    m_list.at(0).tessixUrl = "http://agent/Tessix.aspx";
    m_list.at(0).defaultDatabase = "Sales";
    m_list.at(1).tessixUrl = "HTTP://AGENT/Tessix.aspx ";
    m_list.at(1).defaultDatabase = "archive";
    ASSERT_TRUE(m_controller->openProject(0));
    // These are the names the switch reads back through databaseBoxItems.
    m_window.databases = {"Sales", "Archive", "Budget"};

    // "Archive" matches project 1's "archive" regardless of case, so no project is created and the
    // list keeps its two entries.
    m_controller->switchDatabase("Archive");
    EXPECT_EQ(m_list.currentProjectIndex, 1) << "the project of the same agent and database";
    EXPECT_EQ(m_list.size(), 2);

    // No project has "Budget", so a new one is made from the current project, project 1, keeping
    // its URL exactly as written.
    m_controller->switchDatabase("Budget");
    ASSERT_EQ(m_list.size(), 3);
    EXPECT_EQ(m_list.currentProjectIndex, 2);
    const Project& created = m_list.at(2);
    EXPECT_EQ(created.defaultDatabase, "Budget");
    EXPECT_EQ(created.tessixUrl, "HTTP://AGENT/Tessix.aspx ");
    // "Other" is already taken, so the new name is made unique; the next test shows the name from
    // project 0 becoming "Shop Budget" instead.
    EXPECT_EQ(created.projectName, "Other (2)");
    // Project 1's connection string was empty, so the catalog item is appended after a lone ";".
    EXPECT_EQ(created.type1ConnectionString, ";Initial Catalog=Budget");
    EXPECT_TRUE(m_window.saw("status Creating project for database: Budget"));
    // edDatabases gains the new name and stays sorted.
    EXPECT_EQ(m_host.lines("edDatabases"), (std::vector<std::string>{"Archive", "Budget", "Sales"}));
    EXPECT_EQ(m_window.databaseText, "Budget");
    // Rereading the list file shows the created project was saved at once.
    ProjectList reread;
    reread.loadProjectList();
    EXPECT_EQ(reread.size(), 3);
}

TEST_F(ProjectControllerTest, SwitchedProjectGetsTheNewCatalogAndAUniqueName) {
    m_list.at(0).tessixUrl = "http://agent/Tessix.aspx";
    m_list.at(0).defaultDatabase = "Sales";
    ASSERT_TRUE(m_controller->openProject(0));
    // Switching from project 0 creates the third project at index 2, since the list already holds
    // two.
    m_controller->switchDatabase("Budget");
    const Project& created = m_list.at(2);
    EXPECT_EQ(created.projectName, "Shop Budget");
    // The catalog in the copied connection string is replaced, and the original's trailing ";"
    // goes, as setCatalogInConnectionString does.
    EXPECT_EQ(created.type1ConnectionString, "Data Source=SRV;Initial Catalog=Budget");
    // The copy gets its own id rather than the source's.
    EXPECT_NE(created.id, m_list.at(0).id);
}

TEST(ProjectClient, applyProjectToClient) {
    SilentReporter reporter;
    AgentTable client(reporter);
    Project project;
    // With localWebServer set, the client's URL becomes "<auto>" and the project's URL is ignored.
    project.localWebServer = true;
    project.tessixUrl = "http://ignored/Tessix.aspx";
    project.tessixUserName = "u";
    project.setPassword("p@ss");
    project.defaultDatabase = "Shop";
    // connectionType must be numeric text: "2" is accepted and "two" throws.
    project.connectionType = "2";
    project.type1ConnectionString = "Data Source=x";
    applyProjectToClient(project, client);
    EXPECT_TRUE(client.settings().mssqlLocalWebserver);
    EXPECT_EQ(client.settings().mssqlApplicationUrl, "<auto>");
    EXPECT_EQ(client.settings().tessixUserName, "u");
    EXPECT_EQ(client.settings().tessixPassword, "p@ss");
    EXPECT_EQ(client.settings().mssqlDatabaseName, "Shop");
    EXPECT_EQ(client.settings().mssqlConnectionString, "Data Source=x");
    project.localWebServer = false;
    applyProjectToClient(project, client);
    EXPECT_EQ(client.settings().mssqlApplicationUrl, "http://ignored/Tessix.aspx");
    project.connectionType = "two";
    EXPECT_THROW(applyProjectToClient(project, client), Error);
}

} // namespace tessix

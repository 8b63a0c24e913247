#include "client/agent_table.h"
#include "client/dispatcher.h"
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
        Project& shop = m_list.createProject();
        shop.ProjectName = "Shop Sales";
        shop.LocalWebServer = false;
        shop.TessixUrl = "";
        shop.Type1ConnectionString = "Data Source=SRV;Initial Catalog=Sales;";
        shop.DefaultDatabase = "";
        m_list.createProject().ProjectName = "Other";
        m_list.saveProjectList();
        m_controller = std::make_unique<ProjectController>(m_list, m_host, m_window, m_reporter, m_workers);
        m_controller->ComparisonSetupOpening = true; // no agent behind these projects
        m_controller->applicationSettings().setSingleProject();
    }
    ProjectDetails detailsOf(int index) { return getProjectDetails(m_list.at(index)); }

    ProjectList m_list;
    MemoryPropertyHost m_host;
    RecordingProjectWindow m_window;
    RecordingReporter m_reporter;
    InlineDispatcher m_dispatcher;
    RequestWorkers m_workers{m_dispatcher};
    std::unique_ptr<ProjectController> m_controller;
};

TEST_F(ProjectControllerTest, OpenFillsDefaultsLoadsStoresAndFiles) {
    const ProjectDetails details = detailsOf(0);
    writeTextFileLines(projectFile(details, "settings.ini"),
                       {"[edLastSQL.Lines]", ">select 1", "[edDatabases.Lines]", ">Sales", ">Archive"});
    writeTextFileLines(details.DatabaseObjectsFile, {"[tables]", "T,Orders", "[fields]", "[primary_keys]"});
    writeTextFileLines(details.ColumnSizesFile, {"Orders.Id=40"});
    writeTextFileLines(details.LastBackupStateFile, {"[state]"});

    ASSERT_TRUE(m_controller->openProject(0));

    const Project& project = m_list.at(0);
    EXPECT_EQ(project.DefaultDatabase, "#master");
    EXPECT_EQ(project.TessixUrl, "localhost");
    EXPECT_TRUE(m_controller->CurrentDetails.Active);
    EXPECT_EQ(m_controller->CurrentDetails.DatabaseId, "#master");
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
            "ddl generation", // MsSqlDdl.sql is missing
            "opened Shop Sales schema backup [" + details.LastBackupStateFile + "] databases 2", "end"}));
    EXPECT_EQ(m_window.databases, (std::vector<std::string>{"Archive", "Sales"}));
    EXPECT_EQ(m_window.databaseText, "#master");
    EXPECT_EQ(readTextFileLines(settingsFile("tessix.ini"))[1], ">Shop Sales")
        << "the last project is saved at once";

    AgentTable& client = m_controller->mainClient();
    EXPECT_EQ(client.settings().MssqlApplicationUrl, "localhost");
    EXPECT_EQ(client.settings().TessixPassword, defaultAgentPassword());
    EXPECT_EQ(client.settings().SettingsFolder, projectFolder(details));
    EXPECT_EQ(client.settings().TessixInstanceId.rfind("Tessix", 0), 0u);
}

TEST_F(ProjectControllerTest, CloseSavesTheStoreAndIsRefusedWhileTasksRun) {
    ASSERT_TRUE(m_controller->openProject(0));
    EXPECT_TRUE(std::filesystem::exists(projectFile(detailsOf(0), "settings.ini"))) << "created when missing";
    EXPECT_TRUE(m_window.saw("opened Shop Sales backup [] databases 0")) << "no cache, no backup state";
    m_host.setLines("edLastSQL", {"select 2"});

    m_window.tasksActive = true;
    EXPECT_FALSE(m_controller->closeCurrentProject());
    EXPECT_EQ(m_reporter.texts(RecordingReporter::Kind::Info),
              (std::vector<std::string>{"You cannot switch away from the current project, because there are "
                                        "active tasks"}));
    EXPECT_FALSE(m_controller->openProject(1)) << "opening another project closes first";
    EXPECT_EQ(m_list.CurrentProjectIndex, 0);

    m_window.tasksActive = false;
    ASSERT_TRUE(m_controller->closeCurrentProject());
    EXPECT_EQ(m_list.CurrentProjectIndex, -1);
    EXPECT_FALSE(m_controller->CurrentDetails.Active);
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
    m_list.at(0).TessixUrl = "http://agent/Tessix.aspx";
    m_list.at(0).DefaultDatabase = "Sales";
    m_list.at(1).TessixUrl = "HTTP://AGENT/Tessix.aspx ";
    m_list.at(1).DefaultDatabase = "archive";
    ASSERT_TRUE(m_controller->openProject(0));
    m_window.databases = {"Sales", "Archive", "Budget"};

    m_controller->switchDatabase("Archive");
    EXPECT_EQ(m_list.CurrentProjectIndex, 1) << "the project of the same agent and database";
    EXPECT_EQ(m_list.size(), 2);

    m_controller->switchDatabase("Budget");
    ASSERT_EQ(m_list.size(), 3);
    EXPECT_EQ(m_list.CurrentProjectIndex, 2);
    const Project& created = m_list.at(2);
    EXPECT_EQ(created.DefaultDatabase, "Budget");
    EXPECT_EQ(created.TessixUrl, "HTTP://AGENT/Tessix.aspx ");
    EXPECT_EQ(created.ProjectName, "Other (2)");
    EXPECT_EQ(created.Type1ConnectionString, ";Initial Catalog=Budget");
    EXPECT_TRUE(m_window.saw("status Creating project for database: Budget"));
    EXPECT_EQ(m_host.lines("edDatabases"), (std::vector<std::string>{"Archive", "Budget", "Sales"}));
    EXPECT_EQ(m_window.databaseText, "Budget");
    ProjectList reread;
    reread.loadProjectList();
    EXPECT_EQ(reread.size(), 3);
}

TEST_F(ProjectControllerTest, SwitchedProjectGetsTheNewCatalogAndAUniqueName) {
    m_list.at(0).TessixUrl = "http://agent/Tessix.aspx";
    m_list.at(0).DefaultDatabase = "Sales";
    ASSERT_TRUE(m_controller->openProject(0));
    m_controller->switchDatabase("Budget");
    const Project& created = m_list.at(2);
    EXPECT_EQ(created.ProjectName, "Shop Budget");
    EXPECT_EQ(created.Type1ConnectionString, "Data Source=SRV;Initial Catalog=Budget");
    EXPECT_NE(created.Id, m_list.at(0).Id);
}

TEST(ProjectClient, applyProjectToClient) {
    SilentReporter reporter;
    AgentTable client(reporter);
    Project project;
    project.LocalWebServer = true;
    project.TessixUrl = "http://ignored/Tessix.aspx";
    project.TessixUserName = "u";
    project.setPassword("p@ss");
    project.DefaultDatabase = "Shop";
    project.ConnectionType = "2";
    project.Type1ConnectionString = "Data Source=x";
    applyProjectToClient(project, client);
    EXPECT_TRUE(client.settings().MssqlLocalWebserver);
    EXPECT_EQ(client.settings().MssqlApplicationUrl, "<auto>");
    EXPECT_EQ(client.settings().TessixUserName, "u");
    EXPECT_EQ(client.settings().TessixPassword, "p@ss");
    EXPECT_EQ(client.settings().MssqlDatabaseName, "Shop");
    EXPECT_EQ(client.settings().MssqlConnectionString, "Data Source=x");
    project.LocalWebServer = false;
    applyProjectToClient(project, client);
    EXPECT_EQ(client.settings().MssqlApplicationUrl, "http://ignored/Tessix.aspx");
    project.ConnectionType = "two";
    EXPECT_THROW(applyProjectToClient(project, client), Error);
}

} // namespace tessix

/*
 * End-to-end tests that drive a ProjectController and the command line against one local agent
 * over a SQLite database made once for the suite. Each test saves a project "Shop" that points at
 * that database; the controller runs schema refreshes and DDL generation on RequestWorkers, and
 * each finish callback goes through GatedDispatcher. Closing the gate holds a finished request, so
 * a test can check the one-at-a-time rule, cancelling and a controller destroyed mid-flight;
 * opening the gate lets the callback run. Results are read from the cache file, the DDL file and
 * its history copies, the reporter's messages and the events seen by RecordingProjectWindow.
 */
#include "cli/tessix_cli.h"
#include "client/dispatcher.h"
#include "client/local_agent_fixture.h"
#include "client/request_workers.h"
#include "client/wait_until.h"
#include "main_window_fixture.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "util/text_file.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <sstream>

namespace tessix {

namespace {

using Kind = RecordingReporter::Kind;

// Runs finish callbacks on the worker; once closed, holds each one until opened again, so a test can act
// while a refresh is in flight.
class GatedDispatcher : public Dispatcher {
public:
    // Sets m_waiting and notifies before blocking, so the test thread can see that a callback has
    // arrived while it is still held.
    void post(std::function<void()> task) override {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        // The task runs without the lock, so close, open and waiting stay usable from the test
        // thread while it runs.
        lock.unlock();
        task();
        // Set only after the task returns, so passed() true means the callback's effects are done.
        m_passed = true;
    }
    void close() {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool waiting() {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    // A held callback has been let through and has run.
    bool passed() const { return m_passed; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Open by default: tests that never close the gate get their callbacks straight through.
    bool m_open = true;
    // Once set it stays true for the rest of the test.
    bool m_waiting = false;
    // Atomic because passed() reads it from the test thread without the mutex.
    std::atomic<bool> m_passed{false};
};

// The cache file expected for the suite database: Lines comes before Orders although it was
// created second, and types are written as the tables declare them.
const std::vector<std::string> kObjectsFile = {"[tables]",
                                               "T,Lines",
                                               "T,Orders",
                                               "V,v_orders",
                                               "[fields]",
                                               "Lines#OrderId#INT",
                                               "Lines#LineNo#INT",
                                               "Orders#Id#INTEGER",
                                               "Orders#Price#numeric(18,2)",
                                               "Orders#Name#nvarchar(50)",
                                               "v_orders#Id#INTEGER",
                                               "[primary_keys]",
                                               "Lines:OrderId,LineNo",
                                               "Orders:Id"};

} // namespace

// One local agent over one SQLite database for the suite; a project of the settings folder points at it.
class SchemaRefreshEndToEnd : public ::testing::Test {
protected:
    // The database is created once for all tests: two tables and a view sent in one execSql call,
    // with "--new command" markers between the statements.
    static void SetUpTestSuite() {
        site = new test::LocalAgentSite();
        RecordingReporter reporter;
        auto cds = site->newClient(reporter);
        cds->commandText = "create table Orders (Id integer primary key, Price numeric(18,2), Name "
                           "nvarchar(50))--new command\r\n"
                           "create table Lines (OrderId int, LineNo int, primary key (OrderId, LineNo))"
                           "--new command\r\ncreate view v_orders as select Id from Orders";
        ASSERT_TRUE(cds->execSql()) << cds->requestState().shownFailure;
    }
    static void TearDownTestSuite() {
        delete site;
        site = nullptr;
    }

    // Every test starts from a settings folder holding only the Shop project, with a connection
    // string that names the suite's database file.
    void SetUp() override {
        setSettingsFolderOverride(site->settingsFolder().string());
        ProjectList list;
        Project& project = list.createProject();
        project.projectName = "Shop";
        project.type1ConnectionString = "Data Source=" + site->databaseFile();
        project.defaultDatabase = "shop";
        list.saveProjectList();
        // The cache path is kept before opening so tests can seed or check the file.
        m_objectsFile = getProjectDetails(project).databaseObjectsFile;
        addMainWindowControls(m_host);
        // The controller works on its own loaded list, not on the one written above.
        m_projects.loadProjectList();
        m_controller =
            std::make_unique<ProjectController>(m_projects, m_host, m_window, m_reporter, m_workers);
    }
    void TearDown() override {
        // The controller goes first, then the workers stop, then the project folders are removed
        // so the next test starts with no cache or DDL file.
        m_controller.reset();
        m_workers.stop();
        std::filesystem::remove_all(site->settingsFolder() / "Tessix Projects");
        setSettingsFolderOverride("");
    }

    static test::LocalAgentSite* site;
    ProjectList m_projects;
    MemoryPropertyHost m_host;
    RecordingProjectWindow m_window;
    RecordingReporter m_reporter;
    GatedDispatcher m_gate;
    // Declared after m_gate because it takes the gate on construction; members are built in order
    // of declaration and destroyed in reverse.
    RequestWorkers m_workers{m_gate};
    std::unique_ptr<ProjectController> m_controller;
    std::string m_objectsFile;

    // Opens the project with its DDL file in place (no generation starts) and its cache written.
    void openWithDdl(const std::string& ddlText) {
        const ProjectDetails details = getProjectDetails(m_projects.at(0));
        // Writing the DDL file and the cache before opening means the open starts neither a
        // generation nor a refresh.
        writeTextFileUtf8(details.ddlFn, ddlText);
        writeTextFileLines(m_objectsFile, kObjectsFile);
        ASSERT_TRUE(m_controller->openProject(0));
        ASSERT_FALSE(m_controller->ddlGeneration().running());
    }
    // The time-stamped copies of the DDL file in the project folder.
    std::vector<std::string> historyCopies() const {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(projectFolder(m_controller->currentDetails)))
            if (entry.path().filename().string().starts_with("MsSqlDdl_"))
                names.push_back(entry.path().string());
        return names;
    }
};

test::LocalAgentSite* SchemaRefreshEndToEnd::site = nullptr;

TEST_F(SchemaRefreshEndToEnd, OpeningAProjectWithoutCacheRefreshesAndWritesIt) {
    // There is no cache file yet, so opening starts a refresh.
    ASSERT_TRUE(m_controller->openProject(0));
    m_controller->schemaRefresh().waitUntilFinished();

    EXPECT_EQ(readTextFileLines(m_objectsFile), kObjectsFile);
    const SchemaCache& cache = m_controller->schemaCache();
    EXPECT_TRUE(cache.isTable("[orders]"));
    EXPECT_TRUE(cache.isView("V_ORDERS"));
    EXPECT_EQ(cache.getTablePrimaryKey("lines"), "OrderId,LineNo");
    EXPECT_EQ(cache.getFieldType("Orders", "price"), "numeric(18,2)");
    // The first write announces the three objects: two tables and a view.
    EXPECT_EQ(m_reporter.texts(Kind::Info),
              (std::vector<std::string>{"Database initialized. New database contains 3 objects."}));
    EXPECT_TRUE(m_window.saw("task t5 Refreshing cache"));
    EXPECT_TRUE(m_window.saw("task cleared 7"));
    // With no DDL file present, opening also starts a DDL generation.
    EXPECT_TRUE(m_window.saw("ddl task ti Generating schema..."));

    m_controller->refreshSchemaCommand();
    m_controller->schemaRefresh().waitUntilFinished();
    // A second refresh rewrites the file without a new Info message.
    EXPECT_EQ(m_reporter.texts(Kind::Info).size(), 1u) << "only the first write announces the database";
    EXPECT_TRUE(m_reporter.texts(Kind::Error).empty());
}

TEST_F(SchemaRefreshEndToEnd, OneRefreshAtATimeAndCancelKeepsTheCache) {
    // Closed before opening, so the refresh started by the open is held at its finish callback.
    m_gate.close();
    ASSERT_TRUE(m_controller->openProject(0)); // starts the first refresh
    ASSERT_TRUE(test::waitUntil([&] { return m_gate.waiting(); }));
    // While that refresh is held, another is refused, and only one notice is recorded over the two
    // attempts.
    EXPECT_FALSE(m_controller->refreshSchemaCache());
    m_controller->refreshSchemaCommand();
    EXPECT_EQ(m_reporter.texts(Kind::Notice), (std::vector<std::string>{"already refreshing cache"}));

    m_controller->schemaRefresh().cancel();
    EXPECT_FALSE(m_controller->schemaRefresh().running()) << "the cancel reaction ends the refresh at once";
    EXPECT_TRUE(m_window.saw("task cleared 7"));
    // The held callback runs after the cancel; the tests check that it leaves the cache empty and
    // writes no file.
    m_gate.open();
    ASSERT_TRUE(test::waitUntil([&] { return m_gate.passed(); }));
    EXPECT_TRUE(m_controller->schemaCache().objects().empty());
    EXPECT_FALSE(std::filesystem::exists(m_objectsFile));
}

TEST_F(SchemaRefreshEndToEnd, RetrievingFieldsReplacesTheTablesColumns) {
    // A cached Orders with a "Gone" field, and a field of another table that must survive.
    writeTextFileLines(m_objectsFile, {"[tables]", "T,Orders", "[fields]", "orders#Id#int", "orders#Gone#int",
                                       "lines#LineNo#int", "[primary_keys]"});
    ASSERT_TRUE(m_controller->openProject(0));
    EXPECT_FALSE(m_controller->schemaRefresh().running()) << "a cached project opens without the agent";
    // Bracketed names are accepted; the agent reports its own type names (LargeInt, BCD, string),
    // not the declared SQL types.
    ASSERT_TRUE(m_controller->refreshTableFields("[Orders]"));
    EXPECT_EQ(m_controller->schemaCache().getTableFieldList("orders"),
              (std::vector<std::string>{"Id: LargeInt", "Price: BCD", "Name: string"}));
    // Orders' fields are rewritten at the end of the section, "Gone" is removed, and the lines
    // field keeps its place.
    EXPECT_EQ(readTextFileLines(m_objectsFile),
              (std::vector<std::string>{"[tables]", "T,Orders", "[fields]", "lines#LineNo#int",
                                        "Orders#Id#LargeInt", "Orders#Price#BCD", "Orders#Name#string",
                                        "[primary_keys]"}));
    EXPECT_FALSE(m_controller->refreshTableFields("NoSuchTable"));
    EXPECT_EQ(m_controller->schemaCache().getTableFieldList("orders").size(), 3u)
        << "a failed probe keeps them";
}

TEST_F(SchemaRefreshEndToEnd, CommandLineRefreshAndQueryByProjectName) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const std::string settings = site->settingsFolder().string();
    // Options may come before or after the subcommand, and "shop" finds the project saved as
    // "Shop"; the output is the path of the cache file written.
    EXPECT_EQ(runTessixCli({"--settings", settings, "refresh-schema", "--project", "shop"}, in, out, err), 0)
        << err.str();
    EXPECT_EQ(out.str(), m_objectsFile + "\n");
    EXPECT_EQ(readTextFileLines(m_objectsFile), kObjectsFile);

    std::ostringstream rows;
    EXPECT_EQ(runTessixCli(
                  {"query", "--project", "Shop", "--settings", settings, "select count(*) as n from Lines"},
                  in, rows, err),
              0)
        << err.str();
    // Lines is empty, so the output holds a row whose count is 0.
    EXPECT_NE(rows.str().find("\n1\t0"), std::string::npos) << rows.str();

    // An unknown project exits with 1, while --project together with --url is a usage error and
    // exits with 2.
    EXPECT_EQ(runTessixCli({"--settings", settings, "refresh-schema", "--project", "Nope"}, in, out, err), 1);
    EXPECT_NE(err.str().find("Project not found: Nope"), std::string::npos);
    EXPECT_EQ(runTessixCli({"query", "--project", "Shop", "--url", "x", "select 1"}, in, out, err), 2);
}

TEST_F(SchemaRefreshEndToEnd, GeneratingTheDatabaseTextWritesTheFileAndItsHistoryCopy) {
    openWithDdl("old text");
    // The DDL file is present, so generation starts only on request here.
    ASSERT_TRUE(m_controller->generateDdl());
    m_controller->ddlGeneration().waitUntilFinished();

    ASSERT_EQ(m_window.ddlResults.size(), 1u);
    const DdlGenerationResult& result = m_window.ddlResults[0];
    EXPECT_EQ(result.kind, DdlGenerationResult::Kind::Written) << result.message;
    EXPECT_EQ(result.ddlFile, m_controller->currentDetails.ddlFn);
    EXPECT_EQ(result.objectCount, 3);
    const std::string text = readFileBytes(result.ddlFile);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
    // Generated headers give the type as "Table" and an empty owner.
    for (const char* header :
         {"\r\nOBJECT: Lines TYPE: Table OWNER: \r\n", "\r\nOBJECT: Orders TYPE: Table OWNER: \r\n"})
        EXPECT_NE(text.find(header), std::string::npos) << header << text;
    // One history copy is made, byte for byte the same as the new file.
    EXPECT_EQ(historyCopies(), (std::vector<std::string>{result.historyCopy}));
    EXPECT_EQ(readFileBytes(result.historyCopy), text);
    // Object texts are read from the new file, not from "old text".
    EXPECT_NE(m_controller->getObjectDdl("Orders").find("Price numeric (18,2) NULL"), std::string::npos)
        << "the object texts come from the new file";
    const std::vector<std::string> expected = {"status Generating schema", "ddl task ti Generating schema...",
                                               "status done", "ddl task cleared 9", "ddl finished"};
    // The last five window events, in the order they must happen.
    EXPECT_EQ(std::vector<std::string>(m_window.events.end() - 5, m_window.events.end()), expected);
    EXPECT_TRUE(m_reporter.texts(Kind::Error).empty());
}

TEST_F(SchemaRefreshEndToEnd, OneGenerationAtATimeAndCancelLeavesTheFilesAsTheyWere) {
    openWithDdl("old text");
    m_gate.close();
    ASSERT_TRUE(m_controller->generateDdl());
    ASSERT_TRUE(test::waitUntil([&] { return m_gate.waiting(); }));
    // A second generation is refused while the first is held, with the notice "already refreshing
    // left side".
    EXPECT_FALSE(m_controller->generateDdl());
    EXPECT_EQ(m_reporter.texts(Kind::Notice), (std::vector<std::string>{"already refreshing left side"}));

    // The cancel reports a Cancelled result at once; the finish let through later adds no second
    // result.
    m_controller->ddlGeneration().cancel();
    EXPECT_FALSE(m_controller->ddlGeneration().running())
        << "the cancel reaction ends the generation at once";
    m_gate.open();
    ASSERT_TRUE(test::waitUntil([&] { return m_gate.passed(); }));
    ASSERT_EQ(m_window.ddlResults.size(), 1u) << "the late finish is dropped";
    EXPECT_EQ(m_window.ddlResults[0].kind, DdlGenerationResult::Kind::Cancelled);
    EXPECT_TRUE(m_window.saw("status ready"));
    EXPECT_FALSE(m_window.saw("status done"));
    EXPECT_TRUE(m_window.saw("ddl task cleared 9"));
    // Neither the DDL file nor a history copy is touched by the cancelled run.
    EXPECT_EQ(readTextFile(m_controller->currentDetails.ddlFn), "old text");
    EXPECT_TRUE(historyCopies().empty());
}

TEST_F(SchemaRefreshEndToEnd, AFailedGenerationKeepsTheOldFile) {
    Project& project = m_projects.at(0);
    // Changed only in the in-memory list that the controller uses, so the agent is asked for a
    // database file that does not exist.
    project.type1ConnectionString = "Data Source=" + (site->settingsFolder() / "nosuch.db").string();
    openWithDdl("old text");
    ASSERT_TRUE(m_controller->generateDdl());
    m_controller->ddlGeneration().waitUntilFinished();

    ASSERT_EQ(m_window.ddlResults.size(), 1u);
    // A failed generation still ends with status done, the task cleared and one error that names
    // the missing file.
    EXPECT_EQ(m_window.ddlResults[0].kind, DdlGenerationResult::Kind::Failed);
    EXPECT_TRUE(m_window.saw("status done"));
    EXPECT_TRUE(m_window.saw("ddl task cleared 9"));
    const std::vector<std::string> errors = m_reporter.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nosuch.db"), std::string::npos) << errors[0];
    EXPECT_EQ(readTextFile(m_controller->currentDetails.ddlFn), "old text");
    EXPECT_TRUE(historyCopies().empty());
}

TEST_F(SchemaRefreshEndToEnd, AGenerationWhoseOwnerIsGoneEndsOnceAsCancelled) {
    openWithDdl("old text");
    m_gate.close();
    ASSERT_TRUE(m_controller->generateDdl());
    ASSERT_TRUE(test::waitUntil([&] { return m_gate.waiting(); }));
    const std::string ddlFile = m_controller->currentDetails.ddlFn;
    // The controller is destroyed while its finish callback is held; the window still gets exactly
    // one Cancelled result and the file stays as it was.
    m_controller.reset();
    m_gate.open();
    ASSERT_TRUE(test::waitUntil([&] { return m_gate.passed(); }));
    ASSERT_EQ(m_window.ddlResults.size(), 1u);
    EXPECT_EQ(m_window.ddlResults[0].kind, DdlGenerationResult::Kind::Cancelled);
    EXPECT_EQ(readTextFile(ddlFile), "old text");
}

TEST_F(SchemaRefreshEndToEnd, CommandLineDdlWritesTheFileCopiesItAndFailsCleanly) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const std::string settings = site->settingsFolder().string();
    // A path with a space and quotes checks that --out copies to the exact name given.
    const std::string copy = (site->settingsFolder() / "ddl copy 'x'.sql").string();
    const ProjectDetails details = getProjectDetails(m_projects.at(0));
    ASSERT_EQ(runTessixCli({"ddl", "--settings", settings, "--project", "shop", "--out", copy}, in, out, err),
              0)
        << err.str();
    // The output names the object count and the project's DDL file, not the --out copy.
    EXPECT_EQ(out.str(), "3 objects written to " + details.ddlFn + "\n");
    const std::string text = readFileBytes(details.ddlFn);
    EXPECT_NE(text.find("\r\nOBJECT: Orders TYPE: Table OWNER: \r\n"), std::string::npos) << text;
    EXPECT_EQ(readFileBytes(copy), text);
    size_t copies = 0;
    // One history copy is made in the project folder.
    for (const auto& entry : std::filesystem::directory_iterator(projectFolder(details)))
        copies += entry.path().filename().string().starts_with("MsSqlDdl_2") ? 1 : 0;
    EXPECT_EQ(copies, 1u);

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    };
    // Each bad call fails with nothing on standard output: 1 for an unknown project, 2 for usage
    // errors, each with its message on the error stream.
    const std::vector<Case> cases = {
        {{"ddl", "--settings", settings, "--project", "Nope"}, 1, "Project not found: Nope"},
        {{"ddl", "--settings", settings}, 2, "ddl needs --project NAME"},
        {{"ddl", "--settings", settings, "--project", "shop", "--url", "x"}, 2, "--project only"},
        {{"ddl", "--settings", settings, "--project", "shop", "--nope"}, 2, "unknown option --nope"},
        {{"ddl", "--settings", settings, "--project", "shop", "extra"}, 2, "ddl takes no argument"},
    };
    for (const Case& c : cases) {
        std::ostringstream caseOut;
        std::ostringstream caseErr;
        EXPECT_EQ(runTessixCli(c.arguments, in, caseOut, caseErr), c.status) << caseErr.str();
        EXPECT_NE(caseErr.str().find(c.error), std::string::npos) << caseErr.str();
        EXPECT_EQ(caseOut.str(), "");
    }
    std::ostringstream help;
    // Help exits with 0 and prints the usage line to standard output.
    EXPECT_EQ(runTessixCli({"ddl", "--help"}, in, help, err), 0);
    EXPECT_NE(help.str().find("usage: tessix-cli ddl [OPTIONS]"), std::string::npos) << help.str();
}

TEST_F(SchemaRefreshEndToEnd, CommandLineDdlOfAFailingAgentKeepsTheOldFile) {
    Project& project = m_projects.at(0);
    project.type1ConnectionString = "Data Source=" + (site->settingsFolder() / "nosuch.db").string();
    // Saved this time, because the command line reads the project list from the settings folder.
    m_projects.saveProjectList();
    const ProjectDetails details = getProjectDetails(project);
    writeTextFileUtf8(details.ddlFn, "old text");
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // The agent's failure exits with 1, names the missing file, prints no output and leaves the
    // old DDL text in place.
    EXPECT_EQ(runTessixCli({"ddl", "--settings", site->settingsFolder().string(), "--project", "Shop"}, in,
                           out, err),
              1);
    EXPECT_NE(err.str().find("nosuch.db"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(readTextFile(details.ddlFn), "old text");
}

} // namespace tessix

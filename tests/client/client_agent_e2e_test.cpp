/*
 * End-to-end tests of AgentTable against a real local agent over one SQLite database. The agent is
 * shared by the suite, and a few tests start their own site. SetUp rebuilds a Customers table with
 * the same two rows before each test, and each step takes a new client from the site with the
 * fixture's reporter. The tests cover connection, result sets and the HTML files written to the
 * project folder, statements, failures, schema reads, compressed replies, cancelling a worker,
 * reuse of the local host and missing agent files.
 */
#include "client/agent_table.h"
#include "client/dispatcher.h"
#include "client/local_agent_fixture.h"
#include "client/request_workers.h"
#include "client/wait_until.h"
#include "protocol/reply_sections.h"
#include "util/reporter.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using Kind = RecordingReporter::Kind;

std::string fileText(const std::filesystem::path& path) {
    return readTextFile(path);
}

// One local agent over one SQLite database for the whole suite; each test starts from the same two rows.
class AgentEndToEnd : public test::LocalAgentSuite<AgentEndToEnd> {
protected:
    // A single batch with statements separated by "--new command" markers. Dropping first resets
    // the table, and the doubled quote stores O'Brien.
    void SetUp() override {
        ASSERT_TRUE(exec("drop table if exists Customers--new command\r\n"
                         "create table Customers (Id integer primary key, Name nvarchar(50), Born datetime)"
                         "--new command\r\n"
                         "insert into Customers values (1, 'Ann', '2010-03-05 14:07:09.120')--new command\r\n"
                         "insert into Customers values (2, 'O''Brien', null)"));
    }

    // Each statement runs on a new client.
    bool exec(const std::string& sql) {
        auto cds = client();
        cds->commandText = sql;
        return cds->execSql();
    }

    std::shared_ptr<AgentTable> client() { return site().newClient(reporter); }

    RecordingReporter reporter;
};

TEST_F(AgentEndToEnd, TestsTheConnection) {
    auto cds = client();
    EXPECT_TRUE(cds->testConnection());
    // The local agent is reached through its TessixCe.aspx page.
    EXPECT_TRUE(contains(cds->settings().mssqlApplicationUrl, "/TessixCe.aspx"))
        << cds->settings().mssqlApplicationUrl;
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(AgentEndToEnd, OpensTheFirstResultSetAndKeepsAllInTheHtmlFile) {
    auto cds = client();
    cds->commandText = "select Id, Name, Born from Customers order by Id; select 'second' as s";
    ASSERT_TRUE(cds->openResultSet()) << cds->requestState().shownFailure;
    EXPECT_TRUE(cds->requestState().hasResultSet);
    const Table& table = cds->table();
    ASSERT_EQ(table.rowCount(), 2u);
    ASSERT_EQ(table.columnCount(), 4u); // AutoRowId first
    EXPECT_EQ(table.columns()[2].name, "Name");
    // Column 0 is the added row id, so column 2 is Name and row 1 is Id 2.
    EXPECT_EQ(std::get<std::string>(table.value(1, 2)), "O'Brien");
    EXPECT_TRUE(isNull(table.value(1, 3)));
    // Only the first result set opens as the table; the second is kept in the HTML file.
    std::string html = fileText(site().projectFolder() / "Tessix1_LastResultSet.html");
    EXPECT_TRUE(contains(html, "[table1]"));
    EXPECT_TRUE(contains(html, "second"));
}

TEST_F(AgentEndToEnd, ExecutesStatementsAndBatches) {
    auto cds = client();
    cds->commandText = "insert into Customers values (3, 'Cy', null)";
    ASSERT_TRUE(cds->execSql());
    EXPECT_TRUE(std::filesystem::exists(site().projectFolder() / "AppResult.html"));
    auto chunk = client();
    // The chunk text begins with the batch separator.
    ASSERT_TRUE(chunk->executeChunk("--new command\r\nupdate Customers set Name = 'Cyd' where Id = 3"));
    auto check = client();
    check->commandText = "select Name from Customers where Id = 3";
    ASSERT_TRUE(check->openResultSet());
    // Column 1 is Name, after the row id.
    EXPECT_EQ(std::get<std::string>(check->table().value(0, 1)), "Cyd");
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(AgentEndToEnd, AFailedStatementIsShownOnceAndFailsTheRequest) {
    auto cds = client();
    cds->commandText = "select * from NoSuchTable";
    EXPECT_FALSE(cds->openResultSet());
    EXPECT_TRUE(cds->requestState().shownFailure.starts_with("error: ")) << cds->requestState().shownFailure;
    EXPECT_TRUE(contains(cds->requestState().shownFailure, "NoSuchTable"));
    // The failure reaches the reporter exactly once, and with the text stored as shownFailure.
    EXPECT_EQ(reporter.texts(Kind::Error), std::vector<std::string>{cds->requestState().shownFailure});
    EXPECT_FALSE(cds->table().isOpen());
    EXPECT_TRUE(contains(fileText(site().projectFolder() / "Exceptions.html"), "NoSuchTable"));
}

TEST_F(AgentEndToEnd, ReadsTheSchema) {
    auto databases = client();
    EXPECT_FALSE(databases->databaseNames().empty());

    auto objects = client();
    std::string text;
    ASSERT_TRUE(objects->fetchDatabaseObjects(text));
    EXPECT_TRUE(contains(getReplySection(text, "objects"), "Customers"));

    auto ddl = client();
    ASSERT_TRUE(ddl->fetchDatabaseDdl(text));
    EXPECT_TRUE(contains(text, "Customers"));

    auto objectText = client();
    ASSERT_TRUE(objectText->fetchObjectText("[Customers]", text));
    EXPECT_TRUE(containsIgnoreCase(text, "create table [Customers]")) << text;

    auto schema = client();
    ASSERT_TRUE(schema->openTableSchema("Customers"));
    // Here Name is column 1 of three, unlike the result set above, where an extra first column
    // shifts it to 2.
    EXPECT_EQ(schema->table().rowCount(), 0u);
    ASSERT_EQ(schema->table().columnCount(), 3u);
    EXPECT_EQ(schema->table().columns()[1].name, "Name");
    EXPECT_TRUE(reporter.messages().empty());
}

// A debug site with compressed replies keeps LastReply.html and the XML output. The UTF-8 text
// arrives intact.
TEST(AgentEndToEndSite, CompressedRepliesAndDebugFiles) {
    test::LocalAgentSite site(/*debug=*/true);
    site.compressReplies();
    RecordingReporter reporter;
    auto cds = site.newClient(reporter);
    cds->commandText = "select 'caf\xC3\xA9' as word";
    ASSERT_TRUE(cds->openResultSet()) << cds->requestState().shownFailure;
    EXPECT_EQ(std::get<std::string>(cds->table().value(0, 1)), "caf\xC3\xA9");
    EXPECT_TRUE(contains(fileText(site.projectFolder() / "LastReply.html"), "[table1]"));
    EXPECT_TRUE(contains(fileText(site.projectFolder() / "Tessix1_output.xml"), "<DATAPACKET"));
}

// Its own site, because the agent goes on with the statement after the cancel and keeps the database busy.
TEST(AgentEndToEndSite, AWorkerCancelledWhileTheAgentWorksNeverFinishes) {
    test::LocalAgentSite site;
    RecordingReporter reporter;
    auto cds = site.newClient(reporter);
    // A recursive count to 3,000,000 keeps the agent busy long enough to cancel during the
    // request.
    cds->commandText = "with recursive c(x) as (select 1 union all select x + 1 from c where x < 3000000) "
                       "select count(*) from c";
    std::weak_ptr<AgentTable> watch = cds;
    std::atomic<int> finished{0};
    InlineDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    workers.start(cds, RequestOperation::OpenResultSet,
                  [&](AgentTable&, const RequestOutcome&) { ++finished; });
    // The cancel comes only once the transport reports that the request is under way.
    ASSERT_TRUE(test::waitUntil([&] { return cds->transport().working.load(); }));
    cds->cancel();
    // Drops the test's reference. The weak pointer expires once the worker releases its own, and
    // the finish callback never runs.
    cds.reset();
    ASSERT_TRUE(test::waitUntil([&] { return watch.expired(); }));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(reporter.messages().empty());
}

TEST(AgentEndToEndSite, TheLocalHostStartsFromACleanFolderAndIsReused) {
    test::LocalAgentSite site;
    RecordingReporter reporter;
    std::filesystem::path portFile = localAgentFolder() / kPortRequestFile;
    // The site starts with no port file in the local agent folder.
    EXPECT_FALSE(std::filesystem::exists(portFile));

    auto first = site.newClient(reporter);
    ASSERT_TRUE(first->testConnection());
    auto written = std::filesystem::last_write_time(portFile);
    std::string url = first->settings().mssqlApplicationUrl;

    auto second = site.newClient(reporter);
    ASSERT_TRUE(second->testConnection());
    EXPECT_EQ(second->settings().mssqlApplicationUrl, url);
    // The second client finds the same agent through the port file, which is not rewritten.
    EXPECT_EQ(std::filesystem::last_write_time(portFile), written); // no new start

    // A port file left behind by an agent that is gone is not trusted: a new agent starts.
    first.reset();
    second.reset(); // their open connections would hold the agent until its keep-alive time ends
    ASSERT_TRUE(stopLocalAgent(localAgentFolder()));
    // The stopped agent's port file is still there, yet the third client still connects.
    ASSERT_TRUE(std::filesystem::exists(portFile));
    auto third = site.newClient(reporter);
    ASSERT_TRUE(third->testConnection()) << third->requestState().shownFailure;
    EXPECT_TRUE(reporter.messages().empty());
}

TEST(AgentEndToEndSite, MissingAgentFilesStopEveryRequest) {
    test::LocalAgentSite site;
    // Without web.config, the start fails with two errors in this order.
    std::filesystem::remove(localAgentFolder() / "web.config");
    RecordingReporter reporter;
    auto cds = site.newClient(reporter);
    EXPECT_FALSE(cds->testConnection());
    EXPECT_EQ(reporter.texts(Kind::Error),
              (std::vector<std::string>{"Some local resources are missing. Error Code=CAS101",
                                        "Could not start local server (1)"}));
}

} // namespace
} // namespace tessix

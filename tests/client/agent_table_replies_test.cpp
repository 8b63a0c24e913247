/*
 * Tests how AgentTable builds requests to the agent and interprets its replies. CannedAgent queues
 * the replies to send and records the requests it receives. RecordingReporter keeps every message
 * shown, tagged by kind. A failed request leaves its text in requestState().shownFailure, and some
 * failures are also appended to Exceptions.html in the temporary settings folder. The
 * ClientSettings tests cover parsing the server name and copying settings between objects.
 */
#include "client/agent_table.h"
#include "client/canned_agent.h"
#include "client/client_environment.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::CannedAgent;
using Kind = RecordingReporter::Kind;

// The constructor body runs after every member is built, so configure(cds) can already read
// agent.url(). configure is const so each case can set up its own AgentTable the same way.
class ClientReplies : public ::testing::Test {
protected:
    ClientReplies() { configure(cds); }

    void configure(AgentTable& client) const {
        client.settings().mssqlApplicationUrl = agent.url();
        client.settings().tessixUserName = "alice";
        client.settings().tessixPassword = "secret";
        client.settings().mssqlConnectionString = "Data Source=srv;Initial Catalog=db";
        client.settings().settingsFolder = folder.path().string();
        client.settings().tessixInstanceId = "Tessix1";
    }

    test::TempFolder folder;
    CannedAgent agent;
    RecordingReporter reporter;
    AgentTable cds{reporter};
};

// One reply and the message and reporter kind it should produce.
struct FailingReply {
    std::string reply;
    std::string message;
    Kind box;
    bool logged; // appended to Exceptions.html (reply checks, not version checks)
};

TEST_F(ClientReplies, EveryFailedCheckIsShownRecordedAndLogged) {
    const std::string kCustomErrors =
        "A runtime error occurred, but the currect settings in web.config do not allow details to be shown.\r"
        "To view details disable customErrors in web.config. <customErrors mode=\"Off\"/> ";
    // The cases cover: a custom-errors page gives a fixed text; an ASPX error page gives its title
    // with entities decoded; an HTTP error gives the text from "HTTP Error" onward; an "error:"
    // reply is shown as is; an older build, 55 below 64, is Info and not logged; three
    // unrecognized shapes are numbered (1) to (3).
    const FailingReply cases[] = {
        {"<html>settings prevent the details of the application error from being viewed</html>",
         kCustomErrors, Kind::Error, true},
        {"<html><title>Login failed for &quot;sa&quot;</title><span><H1>Server Error in '/' "
         "Application.</H1>",
         "ASPX error: Login failed for \"sa\"", Kind::Error, true},
        {"<html><body>HTTP Error 404.0 - Not Found</body></html>",
         "HTTP Error 404.0 - Not Found</body></html>", Kind::Error, true},
        {"error: Tessix authentication failed for user: alice",
         "error: Tessix authentication failed for user: alice", Kind::Error, true},
        {"[tessix version]\r\ntessix_ASPX_1.0.0.55\r\n",
         "The server aspx file is out of date and not compatible with this version of Tessix (55<64)",
         Kind::Info, false},
        {"Welcome", "The server returned an unrecognized response (1)", Kind::Error, false},
        {"<html>\r\n<body>Please log in</body>\r\n</html>",
         "The server returned an unrecognized response (2)", Kind::Error, false},
        {"[tessix version]\r\ntessix_ASPX_1.0.0.x\r\n", "The server returned an unrecognized response (3)",
         Kind::Error, false},
    };
    // Counts the cases that should be logged, to compare with the number of entries in the log.
    size_t loggedEntries = 0;
    for (const FailingReply& c : cases) {
        // Each case has its own reporter and client, so exactly one message is expected. The
        // folder is shared, so the log grows across the cases.
        RecordingReporter caseReporter;
        AgentTable client(caseReporter);
        configure(client);
        agent.reply({c.reply});
        EXPECT_FALSE(client.testConnection()) << c.reply;
        EXPECT_EQ(client.requestState().shownFailure, c.message);
        ASSERT_EQ(caseReporter.messages().size(), 1u) << c.reply;
        EXPECT_EQ(caseReporter.messages()[0].kind, c.box) << c.reply;
        EXPECT_EQ(caseReporter.messages()[0].text, c.message);
        loggedEntries += c.logged;
        std::string log = folder.read("Exceptions.html");
        // The message appears in the log exactly when the case is marked logged.
        EXPECT_EQ(log.find("<br>Message = " + c.message) != std::string::npos, c.logged) << c.reply;
    }
    std::string log = folder.read("Exceptions.html");
    // The log opens with a UTF-8 byte order mark, and every entry begins with "<hr>".
    EXPECT_TRUE(log.starts_with("\xEF\xBB\xBF<hr>"));
    size_t entries = 0;
    for (size_t at = log.find("<hr>"); at != std::string::npos; at = log.find("<hr>", at + 1))
        ++entries;
    EXPECT_EQ(entries, loggedEntries);
}

TEST_F(ClientReplies, AServerErrorPageWithoutItsHeadingIsSavedAsATestCase) {
    // "Server Error" without "<span><H1>" is unrecognized. The page is saved, with a byte order
    // mark, to TestCase.html, and the failure names that file.
    std::string page = "<html><title>Oops</title><h2>Server Error in application</h2></html>";
    agent.reply({page});
    EXPECT_FALSE(cds.testConnection());
    EXPECT_EQ(cds.requestState().shownFailure,
              "A case for which there is a server error, without <span><H1> has been saved in TestCase.html");
    EXPECT_EQ(folder.read("TestCase.html"), "\xEF\xBB\xBF" + page);
}

TEST_F(ClientReplies, AnAlreadyFlushedFailureIsRetriedOnce) {
    std::string flushed = "error: Server cannot set status after HTTP headers have been already flushed.";
    // The flushed-headers error triggers one retry, which gets the good reply. Both requests reach
    // the agent, the reporter shows the error and then "Retrying", and no failure remains.
    agent.reply({flushed, CannedAgent::goodReply()});
    EXPECT_TRUE(cds.testConnection());
    EXPECT_EQ(agent.requests().size(), 2u);
    EXPECT_EQ(reporter.texts(Kind::Error), (std::vector<std::string>{flushed, "Retrying"}));
    EXPECT_TRUE(cds.requestState().shownFailure.empty());

    // When the retry fails too, the call gives up after its two requests, four in total.
    agent.reply({flushed});
    EXPECT_FALSE(cds.testConnection());
    EXPECT_EQ(agent.requests().size(), 4u);
}

TEST_F(ClientReplies, OnlyTheDatabaseTextRequestsTolerateSimpleErrors) {
    // The DDL text contains "error: x". fetchDatabaseDdl returns the whole reply, but
    // fetchDatabaseObjects fails with the text from "error:" onward.
    std::string reply = CannedAgent::goodReply("create procedure p as raiserror('error: x', 16, 1)");
    agent.reply({reply});
    std::string text;
    EXPECT_TRUE(cds.fetchDatabaseDdl(text));
    EXPECT_EQ(text, reply);
    EXPECT_FALSE(cds.fetchDatabaseObjects(text));
    EXPECT_EQ(cds.requestState().shownFailure, "error: x', 16, 1)");
}

TEST_F(ClientReplies, SendsScrambledFieldsToTheRightPage) {
    // openResultSet posts the statement as multipart "open_sql". After that, a connection string
    // naming an .SDF file sends the next request to TessixCe.aspx.
    agent.reply({CannedAgent::goodReply(
        "[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>x:int<tr><td>1<td>5</table>")});
    cds.commandText = "select 5 as x";
    ASSERT_TRUE(cds.openResultSet());
    cds.settings().mssqlConnectionString = "Data Source=C:\\data\\Orders.SDF";
    EXPECT_TRUE(cds.testConnection());

    std::vector<CannedAgent::Request> requests = agent.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/Tessix.aspx");
    EXPECT_TRUE(requests[0].contentType.starts_with("multipart/form-data"));
    EXPECT_EQ(requests[0].mode, "open_sql");
    EXPECT_EQ(requests[0].sql, "select 5 as x");
    EXPECT_EQ(requests[0].username, "alice");
    // The password field carries encryptX of the password, not the plain text.
    EXPECT_EQ(requests[0].raw.find("password")->second, encryptX("secret"));
    EXPECT_EQ(requests[0].connectionMethod, "1");
    EXPECT_EQ(requests[0].connectionString, "Data Source=srv;Initial Catalog=db");
    EXPECT_EQ(requests[1].path, "/TessixCe.aspx");
    EXPECT_EQ(requests[1].mode, "test_http");
}

TEST_F(ClientReplies, ACancelledRequestIgnoresItsReply) {
    agent.reply({"error: boom"});
    // With both the table and its transport marked cancelled, the "error: boom" reply is neither
    // shown nor recorded.
    cds.ActionCanceled = true;
    cds.transport().cancelled = true;
    EXPECT_FALSE(cds.testConnection());
    EXPECT_TRUE(reporter.messages().empty());
    EXPECT_TRUE(cds.requestState().shownFailure.empty());
}

TEST_F(ClientReplies, FailsBeforeSendingWithoutAUrlOrAnAgent) {
    // A URL of only spaces counts as undefined, so the call fails before anything is sent.
    cds.settings().mssqlApplicationUrl = "  ";
    EXPECT_FALSE(cds.testConnection());
    EXPECT_EQ(cds.requestState().shownFailure, "Application URL not defined");

    // Nothing listens on port 9. The transport error ends with the URL and is also shown as an
    // Error. The agent receives no request in either case.
    cds.settings().mssqlApplicationUrl = "http://127.0.0.1:9/Tessix.aspx";
    EXPECT_FALSE(cds.testConnection());
    EXPECT_TRUE(cds.requestState().shownFailure.ends_with(" - URL:http://127.0.0.1:9/Tessix.aspx"))
        << cds.requestState().shownFailure;
    EXPECT_EQ(reporter.texts(Kind::Error).back(), cds.requestState().shownFailure);
    EXPECT_TRUE(agent.requests().empty());
}

TEST_F(ClientReplies, OpenResultSetShowsAMessageInsteadOfATable) {
    // A "[message]" reply is shown as Info with its trailing CRLF dropped, and no table opens. The
    // reply is still saved to the instance's _LastResultSet.html file.
    agent.reply({CannedAgent::goodReply("[message]\r\ncreate table [t] (\r\n  [id] int\r\n)\r\n")});
    cds.commandText = "tessix script_table t";
    EXPECT_TRUE(cds.openResultSet());
    EXPECT_FALSE(cds.requestState().hasResultSet);
    EXPECT_FALSE(cds.table().isOpen());
    EXPECT_EQ(reporter.texts(Kind::Info), std::vector<std::string>{"create table [t] (\r\n  [id] int\r\n)"});
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Tessix1_LastResultSet.html"));
}

TEST_F(ClientReplies, OpenResultSetWithoutStatementSendsNothing) {
    // An empty statement makes openResultSet fail without sending a request.
    cds.commandText.clear();
    EXPECT_FALSE(cds.openResultSet());
    EXPECT_TRUE(agent.requests().empty());
    EXPECT_FALSE(cds.table().isOpen());
}

TEST_F(ClientReplies, AnExecutedChunkShowsTheStatementMessages) {
    // Only the "sql_query=" and "Warning:" lines are reported, each as the text after "executing
    // line". executeChunk still succeeds, and it posts mode "batch_update".
    agent.reply({CannedAgent::goodReply("executing line 1 sql_query=update t set a=1\r\n"
                                        "executing line 2 ok\r\n"
                                        "executing line 3 Warning: null value eliminated\r\n"
                                        "executing line 4 error Violation of PRIMARY KEY constraint\r\n")});
    EXPECT_TRUE(cds.executeChunk("update t set a=1"));
    EXPECT_EQ(reporter.texts(Kind::Error),
              (std::vector<std::string>{" 1 sql_query=update t set a=1\r\n",
                                        " 3 Warning: null value eliminated\r\n"}));
    EXPECT_EQ(agent.requests().back().mode, "batch_update");
}

TEST_F(ClientReplies, ObjectTextIsTheReplyAfterItsHeader) {
    // The "[[ObjectText]]" header and the trailing CRLF are removed. The object name travels in
    // its own field.
    agent.reply(
        {CannedAgent::goodReply("[[ObjectText]]\r\ncreate view v as select 1\r\n"), "no header here"});
    std::string text;
    ASSERT_TRUE(cds.fetchObjectText("[v]", text));
    EXPECT_EQ(text, "create view v as select 1");
    EXPECT_EQ(agent.requests().back().field("object_name"), "[v]");
}

TEST_F(ClientReplies, ForeignKeyNamesCannotShiftTheCommandsParameters) {
    agent.reply({CannedAgent::goodReply()});
    // The four names are joined with '|' into the statement. A name that itself contains '|'
    // throws Error before sending, so only the first request reaches the agent.
    EXPECT_TRUE(cds.createForeignKey("Orders", "CustomerId", "Customers", "Id"));
    EXPECT_EQ(agent.requests().back().sql, "tessix create_foreign_key Orders|CustomerId|Customers|Id");
    EXPECT_THROW((void)cds.createForeignKey("Orders|x", "CustomerId", "Customers", "Id"), Error);
    EXPECT_EQ(agent.requests().size(), 1u);
}

TEST(ClientSettings, ServerNameIsTheLowerCasedDataSource) {
    // The Data Source key is matched in any case and its value trimmed and lowercased. Without
    // that key, the first ';'-separated part is lowercased and used instead.
    const std::pair<std::string, std::string> cases[] = {
        {"Data Source=MyServer\\SQL2019 ;Initial Catalog=Shop", "myserver\\sql2019"},
        {"Initial Catalog=Shop;DATA SOURCE= Box1", "box1"},
        {"Server=x;Database=y", "server=x"},
    };
    RecordingReporter reporter;
    AgentTable cds(reporter);
    for (const auto& [connectionString, server] : cases) {
        cds.settings().mssqlConnectionString = connectionString;
        EXPECT_EQ(cds.settings().serverName(), server) << connectionString;
    }
}

TEST(ClientSettings, EveryObjectHasItsOwnIdAndCopiesTheConnectionSettings) {
    // copySettingsFrom copies every setting set here but not commandText. The object created later
    // has the larger instanceId.
    RecordingReporter reporter;
    AgentTable main(reporter);
    main.settings().mssqlApplicationUrl = "http://agent/Tessix.aspx";
    main.settings().tessixUserName = "u";
    main.settings().tessixPassword = "p";
    main.settings().mssqlConnectionString = "cs";
    main.settings().mssqlDatabaseName = "db";
    main.settings().settingsFolder = "/f";
    main.settings().tessixInstanceId = "Tessix2";
    main.settings().mssqlLocalWebserver = true;
    main.commandText = "not copied";
    AgentTable copy(reporter);
    copy.copySettingsFrom(main);
    EXPECT_GT(copy.instanceId, main.instanceId);
    EXPECT_EQ(copy.settings().mssqlApplicationUrl, main.settings().mssqlApplicationUrl);
    EXPECT_EQ(copy.settings().tessixUserName, "u");
    EXPECT_EQ(copy.settings().tessixPassword, "p");
    EXPECT_EQ(copy.settings().mssqlConnectionString, "cs");
    EXPECT_EQ(copy.settings().mssqlDatabaseName, "db");
    EXPECT_EQ(copy.settings().settingsFolder, "/f");
    EXPECT_EQ(copy.settings().tessixInstanceId, "Tessix2");
    EXPECT_TRUE(copy.settings().mssqlLocalWebserver);
    EXPECT_TRUE(copy.commandText.empty());
}

} // namespace
} // namespace tessix

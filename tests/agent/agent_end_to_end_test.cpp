/*
 * Runs one agent process for the whole suite, over a temporary folder holding credentials, a
 * web.config and a SQLite demo database, and checks its exact replies through AgentClient.
 * compact() clients open the demo file. main() clients use a server-style connection string that
 * the tests only use for modes needing no server, or to get an authentication error. After each
 * test, TearDown restores web.config and tessix.config and removes tessix.ini, so a test that
 * changes them does not affect the next. The database is shared and grows from test to test, so
 * checks on the log table compare with a count taken first. AlterObjectEndToEnd reuses the agent
 * with a fresh alter.db for each test.
 */
#include "agent/agent_client.h"
#include "agent/agent_fixtures.h"
#include "agent/agent_process.h"
#include "protocol/reply_decode.h"
#include "protocol/reply_sections.h"
#include "protocol/scramble.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <sqlite3.h>

namespace tessix::test {
namespace {

// The password is stored scrambled with encryptX in tessix.config. Clients pass it plain, and post
// scrambles it.
constexpr const char* kPassword = "test-password";

// The compression value is written exactly as given, and only "true" turns gzip on. customErrors
// "Off" shows failure details and "On" hides them. The extra settings land inside appSettings, and
// the two connection strings are the names get_connectionstrings lists.
std::string webConfig(const std::string& compression, const std::string& customErrors,
                      const std::string& extraSettings = "") {
    return "<?xml version=\"1.0\"?>\n<configuration><appSettings><add key=\"use_compression\" value=\"" +
           compression + "\"/>" + extraSettings +
           "</appSettings><connectionStrings><add name=\"first\" connectionString=\"Data Source=a.db\"/>"
           "<add name=\"second\" connectionString=\"x\"/></connectionStrings><system.web><customErrors "
           "mode=\"" +
           customErrors + "\"/></system.web></configuration>";
}

// The rows are chosen for later checks. The customers table has one column of each declared type
// that is rendered. Row 2's note holds CR LF, a tab and "error:"/"warning:" text for escaping. The
// default '12:30' holds a colon for schema2's "[colon]". numbers has 3500 rows, above the compact
// page's 3000-row cap, and a two-column key. The table "we\"ird]" has a quote and a bracket in its
// name.
void createDemoDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    execSqlite(db, R"(
        CREATE TABLE customers (id INTEGER PRIMARY KEY, name NVARCHAR(50) NOT NULL, note TEXT,
                                active BOOLEAN DEFAULT 1, joined DATETIME, born DATE, photo BLOB,
                                price DECIMAL(10,2) DEFAULT '12:30');
        INSERT INTO customers VALUES (1, 'Ann', 'a<b>c & d', 1, '2024-01-02 03:04:05.5', '1990-05-06', x'0102', 1.5);
        INSERT INTO customers VALUES (2, 'Bob', 'line1' || char(13, 10) || 'line2' || char(9) || 'error: warning:',
                                      0, NULL, NULL, NULL, NULL);
        CREATE VIEW active_customers AS SELECT name FROM customers WHERE active = 1;
        CREATE TRIGGER customers_audit AFTER INSERT ON customers BEGIN SELECT 1; END;
        CREATE INDEX customers_by_name ON customers (name);
        CREATE TABLE numbers (n INTEGER NOT NULL, label VARCHAR(10), PRIMARY KEY (n, label));
        WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 3500)
            INSERT INTO numbers SELECT n, 'n' || n FROM seq;
        CREATE TABLE "we""ird]" (x INT);
        CREATE TABLE log (id INTEGER PRIMARY KEY, text TEXT);
    )");
    sqlite3_close(db);
}

// A new connection is opened each time, so the count includes everything the agent has committed
// so far.
int rowCount(const std::filesystem::path& file, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &statement, nullptr);
    sqlite3_step(statement);
    int count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// Non-overlapping matches are counted, since the search resumes after each match: "aaaa" with "aa"
// counts 2.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class AgentEndToEnd : public ::testing::Test {
protected:
    // The files are written before the agent starts. Later tests rewrite web.config and the
    // credential files between requests and expect the next reply to follow them.
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempFolder>();
        writeFile(root() / "tessix.config", credentials("tessix_user1", encryptX(kPassword)));
        writeFile(root() / "web.config", webConfig("false", "Off"));
        createDemoDatabase(root() / "demo.db");
        s_agent = std::make_unique<AgentProcess>(root());
    }
    static void TearDownTestSuite() {
        // The agent stops before its folder is deleted.
        s_agent.reset();
        s_folder.reset();
    }
    void TearDown() override {
        writeFile(root() / "web.config", webConfig("false", "Off"));
        writeFile(root() / "tessix.config", credentials("tessix_user1", encryptX(kPassword)));
        std::filesystem::remove(root() / "tessix.ini");
    }

    static const std::filesystem::path& root() { return s_folder->path(); }
    // "./demo.db" is relative to the agent's root folder.
    static AgentClient compact(const std::string& password = kPassword) {
        return AgentClient(s_agent->port(), "tessix_user1", password, "Data Source=./demo.db");
    }
    static AgentClient main(const std::string& user = "tessix_user1",
                            const std::string& password = kPassword) {
        return AgentClient(s_agent->port(), user, password, "Data Source=nowhere;Initial Catalog=x");
    }
    // Drops everything up to and including the first "<br>\r\n", which is 6 characters. A reply
    // without it, such as an error reply, comes back whole, so a comparison with "" also fails on
    // errors.
    static std::string afterHeader(const std::string& text) {
        std::size_t br = text.find("<br>\r\n");
        return br == std::string::npos ? text : text.substr(br + 6);
    }

    static std::unique_ptr<TempFolder> s_folder;
    static std::unique_ptr<AgentProcess> s_agent;
};

std::unique_ptr<TempFolder> AgentEndToEnd::s_folder;
std::unique_ptr<AgentProcess> AgentEndToEnd::s_agent;

TEST_F(AgentEndToEnd, AuthenticationFailuresAreExactErrorReplies) {
    AgentClient client = compact();
    // The raw body has a mode and a username but no password or connection fields, which gives the
    // login-information error rather than an authentication failure.
    EXPECT_EQ(client
                  .postRaw("/TessixCe.aspx", "mode=" + encryptX("test_http") + "&username=" + encryptX("x"),
                           "application/x-www-form-urlencoded")
                  .text,
              "error: Please supply login information");
    // The compact page reports a failure without naming the user; the main page names the user,
    // whether the password or the user is wrong.
    EXPECT_EQ(compact("wrong").post("test_http").text, "error: Tessix authentication failed.");
    EXPECT_EQ(main("tessix_user1", "wrong").post("test_http").text,
              "error: Tessix authentication failed for user: tessix_user1");
    EXPECT_EQ(main("someone").post("test_http").text,
              "error: Tessix authentication failed for user: someone");

    // A password stored in clear never matches: the client sends the scrambled form.
    writeFile(root() / "tessix.config", credentials("tessix_user1", kPassword));
    EXPECT_EQ(compact().post("test_http").text, "error: Tessix authentication failed.");

    // A config with only a password section cannot name the user.
    writeFile(root() / "tessix.config", "[tessix_password]\r\n" + encryptX(kPassword) + "\r\n");
    EXPECT_EQ(main().post("test_http").text, "error: Could not read tessix username");
    // The password section exists but is empty.
    writeFile(root() / "tessix.config", "[tessix_username]\r\ntessix_user1\r\n[tessix_password]\r\n\r\n");
    EXPECT_EQ(main().post("test_http").text, "error: Could not read tessix password");

    std::filesystem::remove(root() / "tessix.config");
    EXPECT_EQ(main().post("test_http").text,
              "error: This tessix service has not been assigned a password yet");
}

TEST_F(AgentEndToEnd, TessixIniComesFirstAndTessixConfigStandsInWhenItIsEmpty) {
    // tessix.ini takes precedence: its user is accepted and the tessix.config user is refused
    // while it is there.
    writeFile(root() / "tessix.ini", credentials("ini_user", encryptX("ini-password")));
    EXPECT_EQ(main("ini_user", "ini-password").post("test_http").text,
              "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n");
    EXPECT_NE(main().post("test_http").text.find("authentication failed"), std::string::npos);
    // An ini file of whitespace only counts as empty, so tessix.config applies again.
    writeFile(root() / "tessix.ini", "  \r\n");
    EXPECT_EQ(main().post("test_http").text, "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n");
}

TEST_F(AgentEndToEnd, ConnectionMethodMustBeOneInClear) {
    // Every field is scrambled here, including connection_method. The agent refuses the method, so
    // it must arrive in clear, as in the GET test.
    std::string body = "mode=" + encryptX("get_databases") + "&username=" + encryptX("tessix_user1") +
                       "&password=" + encryptX(kPassword) + "&connection_method=" + encryptX("1") +
                       "&connection_string=" + encryptX("demo.db");
    EXPECT_EQ(compact().postRaw("/TessixCe.aspx", body, "application/x-www-form-urlencoded").text,
              "error: unknown connection method");
}

TEST_F(AgentEndToEnd, MainPageAnswersTestHttpAndConnectionStringsWithoutConnecting) {
    EXPECT_EQ(main().post("test_http").text, "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n");
    EXPECT_EQ(main().post("get_connectionstrings").text,
              "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n[text]\r\nfirst\r\nsecond\r\n");
}

TEST_F(AgentEndToEnd, AMainPageConnectionThatCannotOpenGivesTheServerErrorPage) {
    // Nothing listens on port 1 of loopback, so the ODBC driver fails at once.
    AgentClient unreachable(
        s_agent->port(), "tessix_user1", kPassword,
        "Data Source=127.0.0.1,1;Initial Catalog=x;User ID=u;Password=p;Connect Timeout=3");
    AgentReply reply = unreachable.post("get_databases");
    EXPECT_EQ(reply.status, 500);
    // A transport-level failure is not an "error:" reply but the 500 page. Its title must not be
    // empty.
    EXPECT_NE(reply.text.find("<span><H1>Server Error"), std::string::npos);
    EXPECT_EQ(reply.text.find("<title></title>"), std::string::npos) << reply.text;
}

// The main page's generic modes through a real ODBC driver that needs no server (SQLite's, when installed).
TEST_F(AgentEndToEnd, MainPageRunsStatementsThroughTheConfiguredOdbcDriver) {
    writeFile(root() / "web.config",
              webConfig("false", "Off", "<add key=\"odbc_driver\" value=\"SQLite3\"/>"));
    AgentClient odbc(s_agent->port(), "tessix_user1", kPassword,
                     "Data Source=localhost;Initial Catalog=" + (root() / "demo.db").string());
    // The query yields 6000 rows, but 5000 are expected below, so the main page caps a result set
    // at 5000 rows where the compact page caps at 3000.
    AgentReply reply = odbc.post(
        "open_sql",
        fields({{"sql", "with recursive s(n) as (select 1 union all select n + 1 from s where n < 6000) "
                        "select n from s"}}));
    if (reply.status == 500 && contains(reply.text, "SQLite3"))
        GTEST_SKIP() << "the SQLite3 ODBC driver (Debian package libsqliteodbc) is not installed: "
                     << reply.text;
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(occurrences(reply.text, "<tr><td>"), 5000u);
    EXPECT_NE(reply.text.find("<tr><td>5000<td>5000</table>"), std::string::npos);

    int before = rowCount(root() / "demo.db", "log");
    // The first piece runs and commits, and the second fails. The error ends with the failing
    // piece and the log gains exactly one row.
    AgentReply failed =
        odbc.post("exec_sql", fields({{"sql", "insert into log (text) values ('odbc')--new command\n"
                                              "insert into nosuch values (1)"}}));
    EXPECT_TRUE(startsWith(failed.text, "error: ")) << failed.text;
    EXPECT_TRUE(endsWith(failed.text, "\r\n\r\nsql=insert into nosuch values (1)")) << failed.text;
    EXPECT_EQ(rowCount(root() / "demo.db", "log"), before + 1);
}

TEST_F(AgentEndToEnd, CompactPageConnectsForTestHttpAndWritesTheStandardHeader) {
    AgentReply reply = compact().post("test_http");
    // Nine lines: version, server version, timestamp and database sections, with the header ending
    // at "<br>".
    std::vector<std::string> lines = splitLines(reply.text);
    ASSERT_EQ(lines.size(), 9u) << reply.text;
    EXPECT_EQ(lines[1], "tessix_ASPX_1.0.0.64");
    EXPECT_EQ(lines[2], "[sql server version]");
    EXPECT_TRUE(startsWith(lines[3], "SQLite "));
    EXPECT_EQ(lines[4], "[timestamp]");
    // A timestamp such as "2024-01-02 03:04:05.500" has 23 characters.
    EXPECT_EQ(lines[5].size(), 23u);
    // The database name is the file name without its extension.
    EXPECT_EQ(lines[7], "demo");
    EXPECT_EQ(lines[8], "<br>");
    EXPECT_TRUE(startsWith(reply.contentType, "text/plain"));
    EXPECT_NE(toLowerAscii(reply.contentType).find("charset=utf-8"), std::string::npos);
    // Both length headers give the byte size of the body as sent.
    EXPECT_EQ(reply.contentLength, std::to_string(reply.body.size()));
    EXPECT_EQ(reply.customContentLength, reply.contentLength);

    AgentClient missingFile(s_agent->port(), "tessix_user1", kPassword, "Data Source=./missing.db");
    // The message names the file as given, relative to the root, not the agent's folder path.
    EXPECT_EQ(missingFile.post("test_http").text,
              "error: Cannot open the database file missing.db: unable to open database file");
}

TEST_F(AgentEndToEnd, BothBodyEncodingsGiveTheSameReply) {
    FormFields sql = fields({{"sql", "select name from customers order by id"}});
    std::string urlEncoded = afterHeader(compact().post("open_sql", sql, BodyEncoding::UrlEncoded).text);
    std::string multipart = afterHeader(compact().post("open_sql", sql, BodyEncoding::Multipart).text);
    // The reply starts with the AutoRowId column, numbering rows from 1. Each heading reads
    // name:type:size.
    EXPECT_EQ(urlEncoded, "\r\n[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>name:NVARCHAR:50"
                          "<tr><td>1<td>Ann<tr><td>2<td>Bob</table>");
    EXPECT_EQ(multipart, urlEncoded);
}

TEST_F(AgentEndToEnd, GetRequestsReadTheQueryStringWithFieldNamesInAnyCase) {
    httplib::Client client("127.0.0.1", s_agent->port());
    // The page path and the field names use mixed case and still match. The connection method goes
    // in clear, as the agent requires.
    std::string query = "/tessixce.ASPX?MODE=" + encryptX("get_databases") +
                        "&UserName=" + encryptX("tessix_user1") + "&PASSWORD=" + encryptX(kPassword) +
                        "&Connection_Method=1&connection_STRING=" + encryptX("demo.db");
    auto result = client.Get(query.c_str());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_NE(result->body.find("<tr><td>1<td>demo</table>"), std::string::npos) << result->body;
}

TEST_F(AgentEndToEnd, LongUrlEncodedBodiesAreRead) {
    // The body here is well over 20000 characters once scrambled and URL-encoded, and must still
    // be read in full.
    std::string longSql = "select '" + std::string(20000, 'x') + "' as long_text";
    AgentReply reply = compact().post("open_sql", fields({{"sql", longSql}}));
    EXPECT_NE(reply.text.find(std::string(20000, 'x')), std::string::npos);
}

TEST_F(AgentEndToEnd, CompressionOnlyForExactlyTrue) {
    FormFields sql = fields({{"sql", "select 'café' as word"}});
    // "True" with a capital T leaves the reply plain: the setting must be exactly "true".
    writeFile(root() / "web.config", webConfig("True", "Off"));
    AgentReply plain = compact().post("open_sql", sql);
    EXPECT_TRUE(startsWith(plain.contentType, "text/plain"));
    EXPECT_NE(plain.text.find("café"), std::string::npos);

    writeFile(root() / "web.config", webConfig("true", "Off"));
    AgentReply compressed = compact().post("open_sql", sql);
    // The content type reads just "gzip", and both length headers give the compressed size.
    EXPECT_EQ(compressed.contentType, "gzip");
    EXPECT_EQ(compressed.body.substr(0, 8), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(compressed.contentLength, std::to_string(compressed.body.size()));
    EXPECT_EQ(compressed.customContentLength, compressed.contentLength);
    // The compressed text travels in the ANSI code page.
    std::string inflated = decompressReply(compressed.body);
    EXPECT_NE(inflated.find("caf\xE9"), std::string::npos);
    // From "<br>" on, the inflated text matches the plain reply once converted. The header before
    // it may differ, since it holds a timestamp.
    EXPECT_EQ(ansiToUtf8(inflated).substr(inflated.find("<br>")), plain.text.substr(plain.text.find("<br>")));
}

TEST_F(AgentEndToEnd, CellsAreRenderedAndEscapedByDeclaredType) {
    AgentReply reply = compact().post("open_sql", fields({{"sql", "select * from customers order by id"}}));
    // The checks cover several rules. "<" and ">" are escaped but "&" is not. CR LF becomes
    // "<tessix:ln>", a tab stays, and "error:" and "warning:" become "<error :>" and "<warning
    // :>". BOOLEAN reads True or False. A DATE gains a 00:00:00.000 time, and a BLOB shows
    // "System.Byte[]". Each NULL is an empty cell. TEXT and BLOB headings carry 2147483647, and
    // DECIMAL carries its precision.
    EXPECT_EQ(getReplySection(reply.text, "table1"),
              "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>id:bigint:8<td>name:NVARCHAR:50"
              "<td>note:TEXT:2147483647<td>active:BOOLEAN:8<td>joined:DATETIME:8<td>born:DATE:8<td>photo:"
              "BLOB:2147483647"
              "<td>price:DECIMAL:10"
              "<tr><td>1<td>1<td>Ann<td>a&lt;b&gt;c & d<td>True<td>2024-01-02 03:04:05.500<td>1990-05-06 "
              "00:00:00.000"
              "<td>System.Byte[]<td>1.5"
              "<tr><td>2<td>2<td>Bob<td>line1<tessix:ln>line2\t<error :> <warning "
              ":><td>False<td><td><td><td></table>");
}

TEST_F(AgentEndToEnd, OpenSqlWritesEveryResultSetAndExecutedOk) {
    AgentReply three =
        compact().post("open_sql", fields({{"sql", "select 1 as a; select 2, 3; select 'x' as c "
                                                   "where 0"}}));
    // Each result set gets its own "[tableN]" section, numbered from 1. A set with no rows still
    // has its heading row.
    EXPECT_EQ(
        afterHeader(three.text),
        "\r\n[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>a:bigint:8<tr><td>1<td>1</table>"
        "\r\n[table2]\r\n<table><tr "
        "bgcolor=aaaaff><td>AutoRowId:int<td>2:bigint:8<td>3:bigint:8<tr><td>1<td>2<td>3"
        "</table>\r\n[table3]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>c:TEXT:2147483647</table>");

    AgentReply update = compact().post("open_sql", fields({{"sql", "update log set text = 'x' where 0"}}));
    // A statement without a result set gives one "computed:String" column holding "executed ok".
    EXPECT_EQ(afterHeader(update.text),
              "\r\n[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>computed:String"
              "<tr><td>1<td>executed ok</table>");

    // "all_results" is removed everywhere before the batch runs.
    AgentReply marked = compact().post("open_sql", fields({{"sql", "all_resultsselect 'all_results' as v"}}));
    // The word is removed even inside the string literal, so the column v comes back empty.
    EXPECT_NE(marked.text.find("<td>v:TEXT:2147483647<tr><td>1<td></table>"), std::string::npos)
        << marked.text;
}

TEST_F(AgentEndToEnd, ResultSetsStopAtTheRowCapWithoutSign) {
    AgentReply reply = compact().post("open_sql", fields({{"sql", "select n from numbers order by n"}}));
    // 3500 rows exist, only 3000 come back, and nothing in the reply marks the cut.
    EXPECT_EQ(occurrences(reply.text, "<tr><td>"), 3000u);
    EXPECT_NE(reply.text.find("<tr><td>3000<td>3000</table>"), std::string::npos);
}

TEST_F(AgentEndToEnd, AFailedStatementReplacesTheWholeReply) {
    // An error reply carries no header: only the message, a blank line and "sql=" with the failing
    // statement.
    EXPECT_EQ(compact().post("open_sql", fields({{"sql", "select * from nosuch"}})).text,
              "error: no such table: nosuch\r\n\r\nsql=select * from nosuch");
    EXPECT_EQ(compact().post("exec_sql", fields({{"sql", "insert into nosuch values (1)"}})).text,
              "error: no such table: nosuch\r\n\r\nsql=insert into nosuch values (1)");
}

TEST_F(AgentEndToEnd, ExecSqlRunsPiecesInOrderWithoutTransaction) {
    int before = rowCount(root() / "demo.db", "log");
    // The marker splits the text into pieces, and blank pieces are skipped. Pieces run in order,
    // and the first failure stops the rest, so 'third' never runs while 'first' stays.
    AgentReply reply = compact().post(
        "exec_sql",
        fields({{"sql", "insert into log (text) values ('first')\r\n--new command\r\n  \r\n--new command\n"
                        "insert into nosuch values (2)--new command\r\ninsert into log (text) values "
                        "('third')"}}));
    EXPECT_EQ(reply.text, "error: no such table: nosuch\r\n\r\nsql=insert into nosuch values (2)");
    EXPECT_EQ(rowCount(root() / "demo.db", "log"), before + 1);

    AgentReply batch =
        compact().post("batch_update", fields({{"sql", "delete from log--new command insert into log "
                                                       "(text) values ('a'); insert into log (text) "
                                                       "values ('b')"}}));
    EXPECT_EQ(afterHeader(batch.text), "");
    EXPECT_EQ(rowCount(root() / "demo.db", "log"), 2);
    // An empty script answers the header alone.
    EXPECT_EQ(afterHeader(compact().post("exec_sql", fields({{"sql", ""}})).text), "");
}

// A database file runs a batch in one transaction, and keeps what went before a failing statement as
// statements committed one by one would; a script of its own transactions runs as it is.
TEST_F(AgentEndToEnd, ABatchKeepsTheStatementsBeforeAFailingOne) {
    const int before = rowCount(root() / "demo.db", "log");
    AgentReply failed = compact().post(
        "batch_update", fields({{"sql", "--new command\r\ninsert into log (text) values ('one')\r\n"
                                        "--new command\r\ninsert into log (text) values ('two')\r\n"
                                        "--new command\r\ninsert into nosuch values (3)\r\n"
                                        "--new command\r\ninsert into log (text) values ('four')\r\n"}}));
    EXPECT_EQ(failed.text, "error: no such table: nosuch\r\n\r\nsql=insert into nosuch values (3)");
    // 'one' and 'two' stay and 'four' never runs.
    EXPECT_EQ(rowCount(root() / "demo.db", "log"), before + 2);

    AgentReply own = compact().post(
        "batch_update", fields({{"sql", "begin--new command\ninsert into log (text) values ('five')"
                                        "--new command\ninsert into log (text) values ('six')--new command\n"
                                        "rollback"}}));
    // The script's own rollback undoes 'five' and 'six', and the reply still shows no error.
    EXPECT_EQ(afterHeader(own.text), "");
    EXPECT_EQ(rowCount(root() / "demo.db", "log"), before + 2);

    sqlite3* other = nullptr;
    sqlite3_open((root() / "demo.db").c_str(), &other);
    // A write from another connection succeeds at once, so nothing from these batches holds the
    // file.
    EXPECT_EQ(sqlite3_exec(other, "insert into log (text) values ('other')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
}

// The agent's connection must not keep a lock once the request is answered: another program writes at once.
TEST_F(AgentEndToEnd, NoRequestLeavesATransactionOpenBehindIt) {
    auto writableByAnother = [] {
        sqlite3* other = nullptr;
        sqlite3_open((root() / "demo.db").c_str(), &other);
        int result =
            sqlite3_exec(other, "insert into log (text) values ('other')", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        return result == SQLITE_OK;
    };
    int before = rowCount(root() / "demo.db", "log");
    // The duplicate id 1 fails inside the script's own transaction, and the script's commit never
    // runs.
    AgentReply failed = compact().post(
        "exec_sql",
        fields({{"sql", "begin--new command\ninsert into log (text) values ('inside')--new command\n"
                        "insert into customers (id, name) values (1, 'duplicate')--new command\n"
                        "commit"}}));
    EXPECT_TRUE(startsWith(failed.text, "error: UNIQUE constraint failed")) << failed.text;
    EXPECT_TRUE(writableByAnother());

    compact().post("exec_sql",
                   fields({{"sql", "begin--new command\ninsert into log (text) values ('open')"}}));
    EXPECT_TRUE(writableByAnother());
    // The two rows counted are the two 'other' inserts from writableByAnother. Neither 'inside'
    // nor 'open' survived.
    EXPECT_EQ(rowCount(root() / "demo.db", "log"), before + 2);
}

TEST_F(AgentEndToEnd, StatementsCannotReachFilesOutsideTheAgentsFolders) {
    TempFolder outside;
    const std::string outsideFile = (outside.path() / "copy.db").string();
    // Each statement reaches outside the root folder in a different form: an absolute path, a path
    // built by concatenation, a file URI, vacuum into, and a relative "../" path. Each must end in
    // an authorization error.
    for (const std::string& sql :
         {"attach '" + outsideFile + "' as other",
          "attach '" + outside.path().string() + "/' || 'x.db' as other",
          "attach 'file:" + outsideFile + "?mode=rwc' as other", "vacuum into '" + outsideFile + "'",
          std::string("attach '../copy.db' as other")}) {
        AgentReply reply = compact().post("exec_sql", fields({{"sql", sql}}));
        EXPECT_TRUE(startsWith(reply.text, "error: ") && contains(reply.text, "authoriz"))
            << sql << ": " << reply.text;
    }
    // An empty outside folder shows that no statement created a file there.
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    // Loading an extension must fail as well.
    EXPECT_TRUE(startsWith(
        compact().post("open_sql", fields({{"sql", "select load_extension('libm.so.6')"}})).text, "error: "));

    // Inside the agent folder both work.
    const std::string inside = (root() / "copy.db").string();
    // The same statements succeed for a file inside the root. Both replies are header-only, so
    // comparing with "" shows no error.
    EXPECT_EQ(afterHeader(compact().post("exec_sql", fields({{"sql", "vacuum into '" + inside + "'"}})).text),
              "");
    EXPECT_EQ(
        afterHeader(compact().post("exec_sql", fields({{"sql", "attach '" + inside + "' as copy"}})).text),
        "");
    std::filesystem::remove(inside);
}

TEST_F(AgentEndToEnd, DataFoldersOfWebConfigAreServedAndFileErrorsAreErrorRepliesWithoutServerFolders) {
    TempFolder listed;
    createDemoDatabase(listed.path() / "listed.db");
    AgentClient listedFile(s_agent->port(), "tessix_user1", kPassword,
                           "Data Source=" + (listed.path() / "listed.db").string());
    // Before web.config lists the folder, an absolute path outside the root is refused with this
    // message.
    EXPECT_EQ(listedFile.post("get_databases").text, "error: The database file " +
                                                         (listed.path() / "listed.db").string() +
                                                         " lies outside the folders of this agent");
    writeFile(
        root() / "web.config",
        webConfig("false", "Off", "<add key=\"data_folders\" value=\" ; " + listed.path().string() + "\"/>"));
    EXPECT_NE(listedFile.post("get_databases").text.find("<td>listed</table>"), std::string::npos);

    // A missing file, a path leaving the root, and a name that does not exist under
    // "|DataDirectory|" each give an error reply. None of them may show the root folder's path.
    for (const char* dataSource : {"./missing.db", "../demo.db", "|DataDirectory|nosuch.db"}) {
        AgentReply failed =
            AgentClient(s_agent->port(), "tessix_user1", kPassword, std::string("Data Source=") + dataSource)
                .post("test_http");
        EXPECT_TRUE(failed.text.starts_with("error: ")) << failed.text;
        EXPECT_EQ(failed.text.find(root().string()), std::string::npos) << failed.text;
    }
}

TEST_F(AgentEndToEnd, UnknownAndMissingModesAnswerTheHeaderAlone) {
    // Both an unknown mode and an empty mode answer the header with nothing after it.
    EXPECT_EQ(afterHeader(compact().post("no_such_mode").text), "");
    EXPECT_EQ(afterHeader(compact().post("").text), "");
}

TEST_F(AgentEndToEnd, CommandWordsOutsideTheProtocolDoNothing) {
    // An unknown "tessix" word inside the SQL is neither run as a statement nor reported as an
    // error.
    EXPECT_EQ(afterHeader(compact().post("open_sql", fields({{"sql", "tessix no_such_word"}})).text), "");
}

TEST_F(AgentEndToEnd, CatalogModesOfTheCompactPage) {
    // A database file is the page's only database, named after the file.
    EXPECT_EQ(
        afterHeader(compact().post("get_databases").text),
        "\r\n[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>name:nvarchar:128<tr><td>1<td>demo"
        "</table>");

    std::string objects = compact().post("get_db_objects").text;
    // Tables are listed first in name order, then views, triggers and indexes. The listed name is
    // the bare name, quote and bracket included.
    EXPECT_EQ(
        getReplySection(objects, "objects"),
        "U,customers\r\nU,log\r\nU,numbers\r\nU,we\"ird]\r\nV,active_customers\r\nTR,customers_audit\r\n"
        "IX,customers_by_name");
    // Key columns are separated by commas. A table without a key still appears, with nothing after
    // the colon.
    EXPECT_EQ(getReplySection(objects, "primary_keys"),
              "customers:id\r\nlog:id\r\nnumbers:n,label\r\nwe\"ird]:");
    std::string fieldsSection = getReplySection(objects, "table_fields");
    EXPECT_NE(fieldsSection.find("customers#name#NVARCHAR(50)\r\n"), std::string::npos);
    EXPECT_NE(fieldsSection.find("customers#price#DECIMAL(10,2)"), std::string::npos);
    EXPECT_NE(fieldsSection.find("active_customers#name#NVARCHAR(50)"), std::string::npos);
    // The open file is the page's one database, as "get_databases" says.
    EXPECT_EQ(getReplySection(objects, "databases"), "demo");

    std::string schema2 = getReplySection(
        compact().post("get_table_schema2", fields({{"table_name", "[customers]"}})).text, "table1");
    // The bracketed table name is accepted. The single-column INTEGER key carries IDENT and PK,
    // and the colon in the default is sent as "[colon]", as parseSchemaLine expects.
    EXPECT_EQ(schema2,
              "id:INTEGER:IDENT:PK\tname:NVARCHAR:50:REQ\tnote:TEXT\tactive:BOOLEAN:DEF=1\tjoined:DATETIME\t"
              "born:DATE\tphoto:BLOB\tprice:DECIMAL:10:2:DEF='12[colon]30'");
    // Columns of a composite key get PK but not IDENT. n is NOT NULL, so it also gets REQ.
    EXPECT_EQ(getReplySection(compact().post("get_table_schema2", fields({{"table_name", "numbers"}})).text,
                              "table1"),
              "n:INTEGER:REQ:PK\tlabel:VARCHAR:10:PK");

    std::string columns = compact().post("get_table_schema", fields({{"object_name", "customers"}})).text;
    EXPECT_NE(columns.find("<td>Column_name:nvarchar:128<td>Type:nvarchar:128"), std::string::npos);
    // The row is numbered 2 for the second column, name, which is NVARCHAR, not nullable, with
    // length 50.
    EXPECT_NE(columns.find("<tr><td>2<td>name<td>NVARCHAR<td>no<td>50<td><td><td>no"), std::string::npos)
        << columns;
    EXPECT_TRUE(startsWith(compact().post("get_table_schema", fields({{"object_name", "nosuch"}})).text,
                           "error: The object 'nosuch' does not exist in database 'demo'"));

    // The view's text comes back with its name bracketed, even though it was created without
    // brackets.
    EXPECT_EQ(
        afterHeader(compact().post("get_object_text", fields({{"object_name", "[active_customers]"}})).text),
        "\r\n[[ObjectText]]\r\nCREATE VIEW [active_customers] AS SELECT name FROM customers WHERE active = "
        "1");
    // An unknown object is not an error reply but this fixed text inside the section.
    EXPECT_EQ(afterHeader(compact().post("get_object_text", fields({{"object_name", "nosuch"}})).text),
              "\r\n[[ObjectText]]\r\nerror retrieving text");

    // The scan_rows command counts each table. The log count is read live, since earlier tests add
    // rows.
    EXPECT_EQ(
        afterHeader(compact().post("open_sql", fields({{"sql", "tessix scan_rows"}})).text),
        "\r\n[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>table_name:varchar:100<td>rows:int:4"
        "<tr><td>1<td>customers<td>2<tr><td>2<td>log<td>" +
            std::to_string(rowCount(root() / "demo.db", "log")) +
            "<tr><td>3<td>numbers<td>3500<tr><td>4<td>we\"ird]<td>0</table>");
}

TEST_F(AgentEndToEnd, DatabaseSchemaHasTableBlocksAndOtherObjects) {
    std::string ddl = afterHeader(compact().post("get_db_schema").text);
    // Each block starts with a rule of 60 '+' characters and the object line, followed by a line
    // of 60 '=' characters.
    std::string rule = std::string(60, '+') + "\r\n";
    std::string line = std::string(60, '=') + "\r\n";
    EXPECT_NE(
        ddl.find(
            rule + "OBJECT: customers TYPE: Table OWNER: \r\n" + line +
            "id INTEGER IDENTITY NOT NULL\r\nname NVARCHAR(50) NOT NULL\r\nnote TEXT NULL\r\n"
            "active BOOLEAN NULL DEFAULT 1\r\njoined DATETIME NULL\r\nborn DATE NULL\r\nphoto BLOB NULL\r\n"
            "price DECIMAL (10,2) NULL DEFAULT '12:30'\r\n\r\nPRIMARY KEY: id\r\n\r\n\r\n"),
        std::string::npos)
        << ddl;
    EXPECT_NE(ddl.find("OBJECT: we\"ird] TYPE: Table OWNER: \r\n" + line + "x INT NULL\r\n\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(
        ddl.find("OBJECT: active_customers TYPE: View OWNER: \r\n" + line +
                 "CREATE VIEW [active_customers] AS SELECT name FROM customers WHERE active = 1\r\n\r\n"),
        std::string::npos);
    EXPECT_NE(ddl.find("OBJECT: customers_by_name TYPE: IX OWNER: \r\n" + line +
                       "CREATE INDEX [customers_by_name] ON customers (name)"),
              std::string::npos);
    EXPECT_NE(ddl.find("OBJECT: customers_audit TYPE: TR OWNER: "), std::string::npos);
    // In this text, views come before indexes and indexes before triggers, which differs from the
    // order of the get_db_objects listing.
    EXPECT_LT(ddl.find("TYPE: View"), ddl.find("TYPE: IX"));
    EXPECT_LT(ddl.find("TYPE: IX"), ddl.find("TYPE: TR"));
}

TEST_F(AgentEndToEnd, UnhandledFailuresGiveTheServerErrorPage) {
    // "ZZ" is not a scrambled value, so the agent fails while decoding it. This gives the 500 page
    // with the failure in its title.
    std::string body = "mode=" + encryptX("test_http") + "&username=ZZ&password=" + encryptX(kPassword);
    AgentReply detailed = compact().postRaw("/TessixCe.aspx", body, "application/x-www-form-urlencoded");
    EXPECT_EQ(detailed.status, 500);
    EXPECT_NE(detailed.text.find("<span><H1>Server Error"), std::string::npos);
    EXPECT_NE(detailed.text.find("<title>Invalid hexadecimal value</title>"), std::string::npos);

    writeFile(root() / "web.config", webConfig("false", "On"));
    // With customErrors "On", the page hides the failure text.
    AgentReply hidden = compact().postRaw("/TessixCe.aspx", body, "application/x-www-form-urlencoded");
    EXPECT_EQ(hidden.status, 500);
    EXPECT_NE(hidden.text.find("prevent the details of the application error"), std::string::npos);
    EXPECT_EQ(hidden.text.find("hexadecimal"), std::string::npos);

    // A failure after the first statement of an open_sql batch is not handled either.
    writeFile(root() / "web.config", webConfig("false", "Off"));
    // The first statement succeeds and the second fails. Unlike a failure in the first statement,
    // this gives the 500 page rather than an error reply.
    AgentReply later = compact().post("open_sql", fields({{"sql", "select 1; select * from nosuch"}}));
    EXPECT_EQ(later.status, 500);
    EXPECT_NE(later.text.find("<title>no such table: nosuch</title>"), std::string::npos);
}

TEST_F(AgentEndToEnd, RequestsAboveTheSizeLimitAreRefused) {
    writeFile(root() / "web.config",
              webConfig("false", "Off", "<add key=\"max_request_bytes\" value=\"2000\"/>"));
    AgentReply large = compact().post(
        "open_sql", fields({{"sql", "select '" + std::string(3000, 'y') + "'"}}), BodyEncoding::Multipart);
    EXPECT_EQ(large.status, 413);
    EXPECT_TRUE(startsWith(large.text, "error: the request is larger than the agent accepts (2000 bytes"));
    // A refused request does not affect the next one.
    EXPECT_EQ(compact().post("test_http").status, 200);
}

TEST_F(AgentEndToEnd, TheLogNamesModesButNoFieldValues) {
    compact().post("open_sql", fields({{"sql", "select 'very-secret-literal'"}}));
    std::string log = s_agent->log();
    // The log records the mode and status of each request, but no SQL text, password in either
    // form, or database file name.
    EXPECT_NE(log.find("mode=open_sql status=200"), std::string::npos);
    EXPECT_EQ(log.find("very-secret-literal"), std::string::npos);
    EXPECT_EQ(log.find(kPassword), std::string::npos);
    EXPECT_EQ(log.find(encryptX(kPassword)), std::string::npos);
    EXPECT_EQ(log.find("demo.db"), std::string::npos);
}

} // namespace
} // namespace tessix::test

namespace tessix::test {
namespace {

// ALTER VIEW and ALTER TRIGGER on the compact page, over a database of their own.
class AlterObjectEndToEnd : public AgentEndToEnd {
protected:
    // Each test starts from a new alter.db. The view cheap has an INSTEAD OF INSERT trigger that
    // adds rows with price 1, and items_audit writes 'old' into audit on each insert.
    void SetUp() override {
        std::filesystem::remove(root() / "alter.db");
        sqlite3* db = nullptr;
        sqlite3_open((root() / "alter.db").c_str(), &db);
        execSqlite(db, R"(
            CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, price INT);
            INSERT INTO items VALUES (1, 'pen', 3), (2, 'ink', 7);
            CREATE TABLE audit (what TEXT);
            CREATE VIEW cheap AS SELECT name FROM items WHERE price < 5;
            CREATE TRIGGER cheap_insert INSTEAD OF INSERT ON cheap
                BEGIN INSERT INTO items (name, price) VALUES (NEW.name, 1); END;
            CREATE TRIGGER items_audit AFTER INSERT ON items BEGIN INSERT INTO audit VALUES ('old'); END;
        )");
        sqlite3_close(db);
    }
    static AgentClient alterDb() {
        return AgentClient(s_agent->port(), "tessix_user1", kPassword, "Data Source=./alter.db");
    }
    static std::string objectText(const std::string& name) {
        return afterHeader(alterDb().post("get_object_text", fields({{"object_name", name}})).text);
    }
    // Returns the first result set's section, so callers search it for a row.
    static std::string table(const std::string& sql) {
        return getReplySection(alterDb().post("open_sql", fields({{"sql", sql}})).text, "table1");
    }
};

TEST_F(AlterObjectEndToEnd, AlterViewReplacesTheTextAndKeepsTheViewsTriggers) {
    // A leading comment before "alter view" and a bracketed name are still recognized.
    AgentReply reply = alterDb().post(
        "exec_sql",
        fields({{"sql", "/* cheaper */ alter view [cheap] AS SELECT name FROM items WHERE price < 10"}}));
    EXPECT_EQ(afterHeader(reply.text), "") << reply.text;
    // The stored text is a CREATE VIEW with the new query, and the leading comment is not kept.
    EXPECT_EQ(objectText("cheap"),
              "\r\n[[ObjectText]]\r\nCREATE VIEW [cheap] AS SELECT name FROM items WHERE price < 10");
    // With the limit raised to 10, both items now match.
    EXPECT_NE(table("select count(*) as n from cheap").find("<td>1<td>2</table>"), std::string::npos);
    // Dropping a view drops its triggers: they must be there again afterwards.
    EXPECT_EQ(
        afterHeader(alterDb().post("exec_sql", fields({{"sql", "insert into cheap values ('cap')"}})).text),
        "");
    // A row inserted through the view gets price 1, so the view's trigger was restored.
    EXPECT_NE(table("select price from items where name = 'cap'").find("<td>1<td>1</table>"),
              std::string::npos);
}

TEST_F(AlterObjectEndToEnd, AFailingNewTextAnswersTheErrorAndKeepsTheOldObject) {
    struct Case {
        std::string statement;
        std::string error;
    };
    // The cases cover a bad column, a syntax error, an unknown view, a table in place of a view,
    // and a trigger on a missing table. Each error reply names the failing statement.
    const std::vector<Case> cases = {
        {"ALTER VIEW cheap AS SELECT nosuch FROM items", "error: no such column: nosuch"},
        {"ALTER VIEW cheap AS SELEC name FROM items", "error: near \"SELEC\": syntax error"},
        {"ALTER VIEW nosuch AS SELECT 1", "error: no such view: nosuch"},
        {"ALTER VIEW items AS SELECT 1", "error: use DROP TABLE to delete table items"},
        {"ALTER TRIGGER items_audit AFTER INSERT ON nosuch BEGIN SELECT 1; END",
         "error: no such table: main.nosuch"},
    };
    for (const Case& c : cases) {
        std::string text = alterDb().post("batch_update", fields({{"sql", c.statement}})).text;
        EXPECT_EQ(text, c.error + "\r\n\r\nsql=" + c.statement);
        // After each failure, the view's text, data and both triggers must be as they were before
        // it.
        EXPECT_EQ(objectText("cheap"),
                  "\r\n[[ObjectText]]\r\nCREATE VIEW [cheap] AS SELECT name FROM items WHERE price < 5");
        EXPECT_NE(table("select name from cheap").find("<td>1<td>pen</table>"), std::string::npos)
            << c.statement;
        EXPECT_NE(objectText("cheap_insert").find("INSTEAD OF INSERT ON cheap"), std::string::npos);
        EXPECT_NE(objectText("items_audit").find("VALUES ('old')"), std::string::npos) << c.statement;
    }
    // Nothing was left open: another program writes to the file at once.
    sqlite3* db = nullptr;
    sqlite3_open((root() / "alter.db").c_str(), &db);
    // With a zero busy timeout, a lock left by the agent would make this insert fail at once
    // instead of waiting.
    sqlite3_busy_timeout(db, 0);
    EXPECT_NO_THROW(execSqlite(db, "INSERT INTO audit VALUES ('direct')"));
    sqlite3_close(db);
}

TEST_F(AlterObjectEndToEnd, AlterTriggerReplacesItsBody) {
    AgentReply reply = alterDb().post(
        "exec_sql", fields({{"sql", "ALTER TRIGGER \"items_audit\" AFTER INSERT ON items BEGIN INSERT INTO "
                                    "audit VALUES ('new: ' || NEW.name); END--new command\r\n"
                                    "insert into items (name, price) values ('pad', 2)"}}));
    EXPECT_EQ(afterHeader(reply.text), "") << reply.text;
    // Only the new body's "new: pad" row is in audit. The old body, which inserts 'old', did not
    // fire.
    EXPECT_EQ(
        table("select what from audit"),
        "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>what:TEXT:2147483647<tr><td>1<td>new: pad</table>");
}

TEST_F(AlterObjectEndToEnd, ObjectNamesOfGetObjectTextAreOnlyData) {
    sqlite3* db = nullptr;
    sqlite3_open((root() / "alter.db").c_str(), &db);
    // The view name holds a quote and the statement marker, so get_object_text must look it up as
    // one plain name.
    execSqlite(db, "CREATE VIEW \"it's--new command\" AS SELECT 1 AS one");
    sqlite3_close(db);
    EXPECT_EQ(objectText("[it's--new command]"),
              "\r\n[[ObjectText]]\r\nCREATE VIEW [it's--new command] AS SELECT 1 AS one");
    // Each name looks like SQL. It is looked up as a name, found nowhere, and answered with the
    // fixed text.
    for (const char* name :
         {"x' OR '1'='1", "it's]--new command\r\ndrop table items", "cheap'; drop table items"})
        EXPECT_EQ(objectText(name), "\r\n[[ObjectText]]\r\nerror retrieving text") << name;
    // items still has its 2 rows, so none of those names ran as a statement.
    EXPECT_NE(table("select count(*) from items").find("<td>1<td>2</table>"), std::string::npos);
}

} // namespace
} // namespace tessix::test

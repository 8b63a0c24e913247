/*
 * Runs the ODBC provider through unixODBC and FreeTDS against a scripted TDS server process.
 * `connect` starts a new server from a JSON statement script and opens a connection through a
 * translated ADO.NET-style connection string. `logCount` counts lines in the server's log to check
 * what reached the wire. Every test is skipped when the FreeTDS driver is not installed.
 */
#include "agent/providers/odbc/odbc_connection.h"
#include "agent/providers/odbc/odbc_connection_string.h"
#include "agent/tds_server_process.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tessix {
namespace {

using namespace std::chrono_literals;

// The ODBC provider through unixODBC and FreeTDS against the scripted TDS server, in this process.
class OdbcTds : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::FreeTdsRegistration::available())
            GTEST_SKIP() << "the FreeTDS ODBC driver (Debian package tdsodbc) is not installed";
    }

    std::unique_ptr<OdbcConnection> connect(const std::string& statements) {
        // Replaces any earlier server, so the log holds only this connection's traffic.
        m_server = std::make_unique<test::TdsServerProcess>(R"({"statements": )" + statements + "}");
        return std::make_unique<OdbcConnection>(translateConnectionString(
            "Data Source=127.0.0.1," + std::to_string(m_server->port()) + ";User ID=sa;Password=x",
            "FreeTDS"));
    }

    std::size_t logCount(const std::string& line) const {
        std::string log = m_server->log();
        std::size_t count = 0;
        // The search restarts one character after each hit, so overlapping occurrences are counted
        // too.
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }

    test::FreeTdsRegistration m_driver;
    std::unique_ptr<test::TdsServerProcess> m_server;
};

TEST_F(OdbcTds, InterruptSendsAnAttentionAndTheStatementFails) {
    // The script makes the server wait 60 seconds before it answers. The interrupt has to end the
    // statement long before that.
    auto connection = connect(R"([{"sql": "waitfor delay '00:01'", "delay": 60, "results": []}])");
    auto started = std::chrono::steady_clock::now();
    // The query runs on another thread. `running.get()` rethrows on this thread the DbError the
    // query ended with.
    auto running = std::async(std::launch::async,
                              [&connection] { connection->query("waitfor delay '00:01'", {}, kNoTimeout); });
    std::this_thread::sleep_for(500ms);
    connection->interrupt();
    EXPECT_THROW(running.get(), DbError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    // The interrupt must reach the server as exactly one attention.
    EXPECT_EQ(logCount("attention"), 1u) << m_server->log();
}

TEST_F(OdbcTds, ATimedOutStatementFailsWithThePagesTimeoutText) {
    auto connection = connect(R"([{"sql": "waitfor delay '00:01'", "delay": 60, "results": []}])");
    try {
        // A 1-second timeout against a 60-second delay must fail with the page's own timeout text
        // rather than the driver's.
        connection->execute("waitfor delay '00:01'", {}, 1s);
        FAIL() << "no time-out";
    } catch (const DbError& error) {
        EXPECT_EQ(std::string(error.what()), kTimeoutMessage);
    }
}

TEST_F(OdbcTds, AFailedStatementLeavesTheConnectionFreeForTheNext) {
    // The "bad" reply carries an error followed by a result set. After three failures the
    // connection must still run the next statement, so each failure has to consume the rest of its
    // reply.
    auto connection = connect(R"([
        {"sql": "bad", "results": [{"error": "Invalid object name 'x'.", "number": 208},
                                   {"columns": [{"name": "a", "type": "int"}], "rows": [[1]]}]},
        {"sql": "select 2", "results": [{"columns": [{"name": "a", "type": "int"}], "rows": [[2]]}]}])");
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(connection->query("bad", {}, kNoTimeout), DbError);
    auto reader = connection->query("select 2", {}, kNoTimeout);
    ASSERT_TRUE(reader->nextRow());
    std::vector<CellValue> cells;
    reader->readRow(cells);
    EXPECT_EQ(cells.at(0).text, "2");
}

TEST_F(OdbcTds, ABatchReadsOnPastAStatementThatChangedNoRow) {
    // The result "done": 0 stands for the update changing no row. The reader must move past it to
    // the select's result.
    auto connection = connect(R"([{"sql": "update t set a = 1 where b = ?; select 5", "params": ["x"],
        "results": [{"done": 0}, {"columns": [{"name": "a", "type": "int"}], "rows": [[5]]}]}])");
    auto reader = connection->query("update t set a = 1 where b = ?; select 5", {"x"}, kNoTimeout);
    ASSERT_TRUE(reader->hasColumns()) << m_server->log();
    ASSERT_TRUE(reader->nextRow());
    std::vector<CellValue> cells;
    reader->readRow(cells);
    EXPECT_EQ(cells.at(0).text, "5");
}

TEST_F(OdbcTds, ClosingRollsBackATransactionTheRequestLeftOpen) {
    auto connection = connect(R"([{"sql": "begin tran", "results": []}])");
    connection->execute("begin tran", {}, kNoTimeout);
    // Destroying the connection must send the rollback exactly once.
    connection.reset();
    EXPECT_EQ(logCount("batch: IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"), 1u) << m_server->log();
}

TEST(OdbcLogin, TheLoginTimeOutBoundsAServerThatNeverAnswers) {
    if (!test::FreeTdsRegistration::available())
        GTEST_SKIP() << "the FreeTDS ODBC driver (Debian package tdsodbc) is not installed";
    test::FreeTdsRegistration driver;
    // The kernel accepts connections on a listening socket that is never read.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    auto started = std::chrono::steady_clock::now();
    // With Connect Timeout=2 the login must give up and throw. The 8-second bound leaves room for
    // the driver's own overhead.
    EXPECT_ANY_THROW(OdbcConnection(translateConnectionString(
        "Data Source=127.0.0.1," + std::to_string(ntohs(address.sin_port)) + ";User ID=sa;Connect Timeout=2",
        "FreeTDS")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    close(listener);
}

} // namespace
} // namespace tessix

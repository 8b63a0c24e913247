// The agent's HTTP layer against a real agent process: incomplete requests, slow and idle clients, head
// limits, and requests whose caller hangs up or whose agent is told to stop.
#include "agent/agent_client.h"
#include "agent/agent_process.h"
#include "protocol/agent_request.h"
#include "protocol/scramble.h"
#include "util/strings.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tessix::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The same password is encrypted into tessix.config by SetUp and carried by statementFields and
// client(), so the credentials the agent holds and those the requests send agree.
constexpr const char* kPassword = "http-password";
// Counts far enough to run for minutes unless it is interrupted.
constexpr const char* kEndlessStatement = "create table big as with recursive c(n) as (select 1 union all "
                                          "select n + 1 from c where n < 1000000000) "
                                          "select n from c";

// A plain TCP connection to the agent, for requests no well-behaved client would send.
class RawConnection {
public:
    explicit RawConnection(int port) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            throw std::runtime_error("could not connect to the agent");
    }
    // Closing the socket is how tests hang up: the caller hang-up test lets a RawConnection leave
    // its scope so the agent sees the connection end while the statement runs.
    ~RawConnection() { close(m_socket); }
    // Copying is deleted so that two objects never close the same descriptor.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            // MSG_NOSIGNAL makes a send to a connection the agent has already closed fail with an
            // error instead of raising SIGPIPE, which would end the whole test process.
            ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            // An error or a peer close ends the send quietly. The endless-head test relies on this
            // after the agent cuts it off, and checks the outcome through readUntilClosed instead.
            if (sent <= 0)
                return;
            // A stream socket may take fewer bytes than offered, so the loop resends the rest
            // until the whole view is gone.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    // Ends what this side sends; the agent sees the end of its input.
    void endSending() { shutdown(m_socket, SHUT_WR); }
    // Everything the agent sends until it closes the connection, or until `limit` passes.
    std::string readUntilClosed(std::chrono::milliseconds limit = 10s) {
        // Polls in 50 ms slices so that the deadline is checked even when nothing arrives. When
        // the limit passes, whatever has arrived is returned and m_closed stays false, so callers
        // tell a time-out from a close through closedByAgent.
        std::string received;
        auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            pollfd watched{m_socket, POLLIN, 0};
            if (poll(&watched, 1, 50) <= 0)
                continue;
            char buffer[65536];
            ssize_t read = recv(m_socket, buffer, sizeof(buffer), 0);
            // recv returns 0 when the agent closes in order and a negative value on an error such
            // as a reset. Both count as closed by the agent.
            if (read <= 0) {
                m_closed = true;
                return received;
            }
            received.append(buffer, static_cast<std::size_t>(read));
        }
        return received;
    }
    // Only readUntilClosed sets the flag, so it stays false until a read has actually seen the end
    // of the connection.
    bool closedByAgent() const { return m_closed; }

private:
    int m_socket = -1;
    bool m_closed = false;
};

// Binary mode keeps the "\r\n" line ends exactly as written, and trunc replaces any earlier
// content.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Reads the database file directly, without the agent, and returns the first column of the first
// row. It gives -1 when the statement does not prepare or yields no row, for example when the
// table does not exist.
int queryInt(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    int value = statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Fills `numbers` with the rows 1 through 10, so numberCount starts at 10. A statement that
// deleted one row would leave 9, and a cut one that deleted everything would leave 0.
void createNumbers(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "create table numbers (n integer primary key);"
                 "with recursive c(n) as (select 1 union all select n + 1 from c where n < 10) "
                 "insert into numbers select n from c;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The fields of an "open_sql" request in an order that puts the statement last, as a cut body cuts it.
FormFields statementFields(const std::string& sql) {
    FormFields fields;
    fields.set("connection_method", "1");
    setScrambledField(fields, "username", "tessix_user1");
    setScrambledField(fields, "password", kPassword);
    setScrambledField(fields, "connection_string", "Data Source=./numbers.db");
    setScrambledField(fields, "mode", "open_sql");
    // A cut body loses the end of the statement rather than a credential. "delete from numbers
    // where n = 1" cut short reads "delete from numbers", which would empty the table if the agent
    // ran it.
    setScrambledField(fields, "sql", sql);
    return fields;
}

// Only the statement: AgentClient is built with the user, password and connection string, and is
// used for the requests that are meant to succeed.
FormFields sqlField(const std::string& sql) {
    FormFields fields;
    fields.set("sql", sql);
    return fields;
}

// The size line of one chunk in chunked transfer coding, written in hex: 1000 gives "3e8\r\n".
std::string chunkSize(std::size_t size) {
    char text[32];
    std::snprintf(text, sizeof(text), "%zx\r\n", size);
    return text;
}

// Request line, host and content type, then `framing` (a Content-Length or Transfer-Encoding
// line), then the blank line that ends the head. A body appended to the result follows the head
// directly.
std::string postHead(const std::string& contentType, const std::string& framing) {
    return "POST /TessixCe.aspx HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType + "\r\n" +
           framing + "\r\n";
}

std::string contentLength(std::size_t length) {
    return "Content-Length: " + std::to_string(length) + "\r\n";
}

// Each test gets its own temporary folder, configuration files, numbers database and agent
// process, so a test that leaves a connection stalled or stops the agent affects no other test.
class AgentHttp : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(m_folder.path() / "tessix.config",
                  "[tessix_username]\r\ntessix_user1\r\n[tessix_password]\r\n" + encryptX(kPassword) +
                      "\r\n");
        // max_request_bytes of 4000 is the limit AChunkedBodyOverTheLimitIsRefused goes past, and
        // the number its 413 reply must name.
        writeFile(m_folder.path() / "web.config",
                  "<?xml version=\"1.0\"?>\n<configuration><appSettings><add key=\"max_request_bytes\" "
                  "value=\"4000\"/></appSettings><system.web><customErrors mode=\"Off\"/></system.web>"
                  "</configuration>");
        createNumbers(database());
        // The tests' timings rest on these values being seconds: an idle connection must outlive
        // 1500 ms, and a slow head must be cut within 3 s. Port 0 and the binding are set by
        // AgentProcess.
        m_agent = std::make_unique<AgentProcess>(
            m_folder.path(),
            std::vector<std::string>{"--head-timeout", "1", "--body-timeout", "1", "--idle-timeout", "2"});
    }

    std::filesystem::path database() const { return m_folder.path() / "numbers.db"; }
    int port() const { return m_agent->port(); }
    AgentClient client() const {
        return AgentClient(port(), "tessix_user1", kPassword, "Data Source=./numbers.db");
    }
    // Counted from the file itself, so it shows what the agent committed, whatever the agent
    // replied.
    int numberCount() const { return queryInt(database(), "select count(*) from numbers"); }

    TempFolder m_folder;
    std::unique_ptr<AgentProcess> m_agent;
};

// Each way a body can arrive incomplete: the agent answers 400 or closes, and runs nothing of it.
TEST_F(AgentHttp, AnIncompleteBodyRunsNothing) {
    const std::string full = "delete from numbers where n = 1";
    const std::string cut = "delete from numbers";
    std::string urlFull = urlEncodedBody(statementFields(full));
    std::string urlCut = urlEncodedBody(statementFields(cut));
    // The cut url-encoded body must be a literal prefix of the full one, so an agent that ran a
    // short body would run "delete from numbers" and the row count would show it.
    ASSERT_TRUE(startsWith(urlFull, urlCut));
    std::string multipartCut = multipartBody(statementFields(cut));
    // Without its closing delimiter line, the multipart body ends inside the statement's part.
    multipartCut.resize(multipartCut.rfind("\r\n--"));
    std::string url(kUrlEncodedContentType);
    std::string multipart(kMultipartContentType);

    struct Case {
        const char* name;
        std::string bytes;
        bool hangUp; // else the client stalls and the agent's body time-out ends it
    };
    // In the two length cases, Content-Length announces the full body but only the cut one is
    // sent. The stalled multipart case announces exactly the bytes sent, so only the missing
    // delimiter makes the body incomplete; the closed one announces 40 bytes more. The chunked
    // cases send one chunk and never the closing zero-size chunk.
    std::vector<Case> cases = {
        {"length longer than the body, then closed", postHead(url, contentLength(urlFull.size())) + urlCut,
         true},
        {"length longer than the body, then stalled", postHead(url, contentLength(urlFull.size())) + urlCut,
         false},
        {"multipart without its closing delimiter",
         postHead(multipart, contentLength(multipartCut.size())) + multipartCut, false},
        {"multipart cut, then closed",
         postHead(multipart, contentLength(multipartCut.size() + 40)) + multipartCut, true},
        {"chunked cut, then closed",
         postHead(url, "Transfer-Encoding: chunked\r\n") + chunkSize(urlCut.size()) + urlCut + "\r\n", true},
        {"chunked cut, then stalled",
         postHead(url, "Transfer-Encoding: chunked\r\n") + chunkSize(urlCut.size()) + urlCut + "\r\n", false},
    };
    // Each case uses a fresh connection, and the row count is checked after every case, so a case
    // that ran its statement is named in the trace.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        RawConnection connection(port());
        connection.send(each.bytes);
        // Shutting down the write side gives the agent an end of input. Without it, the agent's
        // body time-out of 1 must end the request well within readUntilClosed's 10 s.
        if (each.hangUp)
            connection.endSending();
        std::string reply = connection.readUntilClosed();
        EXPECT_TRUE(connection.closedByAgent());
        // Either outcome is accepted: a 400 reply, or a close with no reply at all.
        EXPECT_TRUE(reply.empty() || startsWith(reply, "HTTP/1.1 400")) << reply;
        EXPECT_EQ(numberCount(), 10);
    }
    // The same statement, complete, does run.
    client().post("open_sql", sqlField(full));
    // The complete statement deletes the row n = 1, so 9 proves the same request is effective when
    // its body arrives whole.
    EXPECT_EQ(numberCount(), 9);
}

TEST_F(AgentHttp, AChunkedBodyOverTheLimitIsRefused) {
    RawConnection connection(port());
    std::string chunk(1000, 'x');
    std::string bytes = postHead(std::string(kUrlEncodedContentType), "Transfer-Encoding: chunked\r\n");
    // Five chunks of 1000 bytes make 5000 bytes, past the 4000-byte limit. The closing zero chunk
    // follows, so the refusal comes from the size and not from an unfinished body.
    for (int i = 0; i < 5; ++i)
        bytes += chunkSize(chunk.size()) + chunk + "\r\n";
    connection.send(bytes + "0\r\n\r\n");
    std::string reply = connection.readUntilClosed();
    EXPECT_TRUE(startsWith(reply, "HTTP/1.1 413")) << reply;
    EXPECT_NE(reply.find("error: the request is larger than the agent accepts (4000 bytes"),
              std::string::npos);
    EXPECT_TRUE(connection.closedByAgent());
}

TEST_F(AgentHttp, HeadsOverTheSizeOrFieldLimitsGet431AndAClose) {
    std::string manyFields;
    for (int i = 0; i < 150; ++i)
        manyFields += "X-Field-" + std::to_string(i) + ": v\r\n";
    // One head with 150 fields and one with a single 20000-byte field. Each ends in its blank
    // line, so a 431 can only come from the head's size or field count and not from a time-out.
    for (const std::string& fields : {manyFields, "X-Long: " + std::string(20000, 'a') + "\r\n"}) {
        RawConnection connection(port());
        connection.send("GET /TessixCe.aspx HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n");
        std::string reply = connection.readUntilClosed();
        EXPECT_TRUE(startsWith(reply, "HTTP/1.1 431")) << reply.substr(0, 100);
        EXPECT_TRUE(connection.closedByAgent());
    }
    // An endless head is cut at the size limit, long before it could grow the agent.
    RawConnection endless(port());
    endless.send("GET /TessixCe.aspx HTTP/1.1\r\n");
    // Up to 100 lines of about 1010 bytes each. Once the agent closes, send gives up quietly, so
    // the remaining lines cost nothing.
    for (int i = 0; i < 100 && !endless.closedByAgent(); ++i)
        endless.send("X-More: " + std::string(1000, 'b') + "\r\n");
    EXPECT_TRUE(startsWith(endless.readUntilClosed(), "HTTP/1.1 431"));
}

// The head's time limit is 1, and the test requires the close before 3 s, though bytes keep
// arriving; the loop gives up after 5 s.
TEST_F(AgentHttp, ASlowHeadIsCutAtItsTimeLimit) {
    RawConnection slow(port());
    auto started = Clock::now();
    slow.send("POST /TessixCe.aspx HTTP/1.1\r\n");
    while (Clock::now() - started < 5s) {
        slow.send("X");
        // The 200 ms read doubles as the pause between bytes. Any reply or a close ends the
        // dribbling.
        if (!slow.readUntilClosed(200ms).empty() || slow.closedByAgent())
            break;
    }
    EXPECT_TRUE(slow.closedByAgent());
    EXPECT_LT(Clock::now() - started, 3s);
}

TEST_F(AgentHttp, AKeptAliveConnectionIsClosedWhenIdleOrAfterItsRequestCap) {
    RawConnection idle(port());
    idle.send("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n");
    auto started = Clock::now();
    // The 404 arrives at once, but the kept-alive connection must stay open until the idle
    // time-out of 2. More than 1500 ms shows it was not closed right after the reply.
    std::string reply = idle.readUntilClosed(6s);
    EXPECT_TRUE(startsWith(reply, "HTTP/1.1 404")) << reply;
    EXPECT_TRUE(idle.closedByAgent());
    EXPECT_GT(Clock::now() - started, 1500ms);

    // Requests sent back to back on one connection: the agent answers its cap of them, then closes.
    RawConnection busy(port());
    std::string requests;
    // 1010 requests pipelined back to back; the agent must answer exactly 1000 of them and then
    // close.
    for (int i = 0; i < 1010; ++i)
        requests += "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n";
    // Sending runs on its own thread while this one reads. If both happened on one thread, the
    // agent's replies could fill the socket buffers while the test was still sending, and both
    // sides would block.
    std::thread sender([&] { busy.send(requests); });
    std::string replies = busy.readUntilClosed();
    sender.join();
    std::size_t answered = 0;
    // Each search starts one byte past the last match, so every status line is counted once.
    for (std::size_t at = replies.find("HTTP/1.1 404"); at != std::string::npos;
         at = replies.find("HTTP/1.1 404", at + 1))
        ++answered;
    EXPECT_EQ(answered, 1000u);
    EXPECT_TRUE(busy.closedByAgent());
}

// Slow heads, dribbled bodies and idle kept-alive connections, more of each than the agent has workers,
// while a normal client keeps being served.
TEST_F(AgentHttp, SlowAndIdleClientsDoNotStopService) {
    // Twenty of each of three kinds make 60 stalled connections. They are held in the vector so
    // that all stay open until the test ends.
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 20; ++i) {
        auto idle = std::make_unique<RawConnection>(port());
        idle->send("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n");
        stalled.push_back(std::move(idle));
        auto slowHead = std::make_unique<RawConnection>(port());
        slowHead->send("POST /TessixCe.aspx HTTP/1.1\r\nHost: x\r\n");
        stalled.push_back(std::move(slowHead));
        auto slowBody = std::make_unique<RawConnection>(port());
        // The body announces 1000 bytes but sends only five, leaving the request waiting on its
        // body.
        slowBody->send(postHead(std::string(kUrlEncodedContentType), contentLength(1000)) + "mode=");
        stalled.push_back(std::move(slowBody));
    }
    // Five requests, 300 ms apart, span longer than the head and body time-outs. Each must still
    // answer under 1 s with the count of 10.
    for (int i = 0; i < 5; ++i) {
        auto started = Clock::now();
        AgentReply reply = client().post("open_sql", sqlField("select count(*) from numbers"));
        EXPECT_EQ(reply.status, 200);
        EXPECT_NE(reply.text.find("<td>10"), std::string::npos) << reply.text;
        EXPECT_LT(Clock::now() - started, 1s);
        std::this_thread::sleep_for(300ms);
    }
}

// A statement whose caller hangs up is interrupted; what it started is rolled back.
TEST_F(AgentHttp, AStatementIsInterruptedWhenItsCallerHangsUp) {
    {
        RawConnection caller(port());
        std::string body = urlEncodedBody(statementFields(kEndlessStatement));
        caller.send(postHead(std::string(kUrlEncodedContentType), contentLength(body.size())) + body);
        // The pause gives the agent time to start the statement before the block ends and the
        // connection closes.
        std::this_thread::sleep_for(700ms);
    }
    auto deadline = Clock::now() + 5s;
    // Polls the agent's standard-error log for up to 5 s until the request's mode shows up in it.
    while (m_agent->log().find("mode=open_sql") == std::string::npos && Clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_NE(m_agent->log().find("mode=open_sql"), std::string::npos) << "the statement ran on";
    // No table `big` in the file means the table creation the statement started was not committed.
    EXPECT_EQ(queryInt(database(), "select count(*) from sqlite_master where name = 'big'"), 0);
    // A plain request afterwards shows the agent kept serving after the interruption.
    EXPECT_EQ(client().post("test_http").status, 200);
}

TEST_F(AgentHttp, StoppingInterruptsRunningStatementsAndExitsQuickly) {
    std::vector<std::unique_ptr<RawConnection>> callers;
    for (int i = 0; i < 3; ++i) {
        callers.push_back(std::make_unique<RawConnection>(port()));
        std::string body = urlEncodedBody(statementFields(kEndlessStatement));
        callers.back()->send(postHead(std::string(kUrlEncodedContentType), contentLength(body.size())) +
                             body);
    }
    // Leaves the three endless statements running before the agent is stopped.
    std::this_thread::sleep_for(700ms);
    auto started = Clock::now();
    m_agent->terminate();
    // Exit code 0 within 3 s, with no `big` table afterwards, shows the running statements were
    // interrupted and rolled back rather than left to finish. A successful wait also clears the
    // pid, so the fixture's destructor sends no second signal.
    EXPECT_EQ(m_agent->waitForExit(), 0);
    EXPECT_LT(Clock::now() - started, 3s);
    EXPECT_EQ(queryInt(database(), "select count(*) from sqlite_master where name = 'big'"), 0);
}

} // namespace
} // namespace tessix::test

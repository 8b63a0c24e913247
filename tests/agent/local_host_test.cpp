/*
 * Tests the agent's local-host mode by starting the agent binary on a temporary folder that holds
 * the shipped configs and a SQLite database, then reading the port it writes to
 * TessixPortRequest.ini. The fixture's SetUp fills the folder, start() launches the agent and
 * waits for the port file, and testHttp() posts through the shipped account. TearDown always sends
 * --stop for the folder and waits for the process only while m_pid is still positive. BusyPort
 * keeps a loopback port taken, so tests can ask for a port that is already in use.
 */
#include "agent/agent_client.h"
#include "agent/agent_process.h"
#include "agent/local_host.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tessix::test {
namespace {

// Returns the file's bytes unchanged; a file that cannot be opened gives an empty string, which
// waitForPortFile reads as "not written yet".
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The port the local host reported, once its port file appears.
int waitForPortFile(const std::filesystem::path& folder) {
    // Polls every 20 ms for up to 10 seconds and returns 0 on timeout, which the tests catch with
    // ASSERT_GT(port, 0).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string text = readFile(folder / "TessixPortRequest.ini");
        if (!text.empty())
            return std::stoi(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

// A loopback port held by a plain listening socket for as long as the object lives.
class BusyPort {
public:
    // The address is zero-initialised, so the port is 0 and the kernel picks a free one;
    // getsockname then reads back the port it chose. Listening keeps that port taken until the
    // destructor closes the socket.
    BusyPort() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 1);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~BusyPort() { close(m_socket); }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

class LocalHost : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder the desktop fills from the shipped resources, with a database beside them.
        for (const char* name : {"web.config", "Tessix.config"})
            std::filesystem::copy_file(std::filesystem::path(TESSIX_AGENT_RESOURCES) / name, folder() / name);
        // Writing a table makes local.db a real SQLite database rather than an empty file that has
        // only been opened.
        sqlite3* db = nullptr;
        sqlite3_open((folder() / "local.db").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t (x INT)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // --stop is sent even when a test already stopped the server. A test that has already waited
    // sets m_pid to -1, so it is not waited on twice.
    void TearDown() override {
        runProgram(TESSIX_AGENT_BINARY, {"--stop", folder().string()});
        if (m_pid > 0)
            waitForExit(m_pid);
    }

    const std::filesystem::path& folder() const { return m_folder.path(); }
    // The agent's log goes to its own temporary folder, apart from the folder under test. The
    // result is the port the agent reports, or 0 if no port file appears within 10 seconds.
    int start(int port) {
        m_pid = startProgram(TESSIX_AGENT_BINARY,
                             {"--local-host", folder().string(), "--port", std::to_string(port)},
                             m_log.path() / "agent.log");
        return waitForPortFile(folder());
    }
    // The shipped credentials accept the default account with the password of the build setting.
    AgentReply testHttp(int port) const {
        return AgentClient(port, "tessix_user1", TESSIX_DEFAULT_AGENT_PASSWORD, "Data Source=./local.db")
            .post("test_http");
    }

    TempFolder m_folder;
    TempFolder m_log;
    int m_pid = -1;
};

TEST_F(LocalHost, ReportsItsPortWhenReadyAndServesTheShippedAccount) {
    int wanted = BusyPort().port(); // free again once the probe is gone
    int port = start(wanted);
    EXPECT_EQ(port, wanted);
    AgentReply reply = testHttp(port);
    EXPECT_EQ(reply.status, 200);
    // Reply sections are CRLF-separated: a bracketed name line followed by its value. Here the
    // database is reported as local.
    EXPECT_NE(reply.text.find("[database]\r\nlocal\r\n"), std::string::npos) << reply.text;
}

TEST_F(LocalHost, TakesAFreePortWhenTheRequestedOneIsBusy) {
    // busy lives until the end of the test, so the requested port stays taken for as long as the
    // agent runs.
    BusyPort busy;
    int port = start(busy.port());
    ASSERT_GT(port, 0);
    EXPECT_NE(port, busy.port());
    EXPECT_EQ(testHttp(port).status, 200);
}

TEST_F(LocalHost, ASecondStartRewritesThePortFileAndLeaves) {
    BusyPort busy;
    int port = start(busy.port());
    ASSERT_GT(port, 0);
    // The file is removed first, so finding it again proves that the second start wrote it.
    std::filesystem::remove(folder() / "TessixPortRequest.ini");
    // The second start asks for port 1, exits with 0 and writes the running server's port rather
    // than the one it was given.
    EXPECT_EQ(runProgram(TESSIX_AGENT_BINARY, {"--local-host", folder().string(), "--port", "1"}), 0);
    EXPECT_EQ(readFile(folder() / "TessixPortRequest.ini"), std::to_string(port));
    EXPECT_EQ(testHttp(port).status, 200);
}

TEST_F(LocalHost, StopEndsTheServerAndAStaleFolderHasNothingToStop) {
    BusyPort busy;
    ASSERT_GT(start(busy.port()), 0);
    // The first --stop returns 0 and the server exits with 0. A second --stop on the same folder
    // returns 1 because nothing is running there.
    EXPECT_EQ(runProgram(TESSIX_AGENT_BINARY, {"--stop", folder().string()}), 0);
    EXPECT_EQ(waitForExit(m_pid), 0);
    m_pid = -1;
    EXPECT_EQ(runProgram(TESSIX_AGENT_BINARY, {"--stop", folder().string()}), 1);
    // The port file stays until the next start replaces it.
    EXPECT_TRUE(std::filesystem::exists(folder() / "TessixPortRequest.ini"));
}

// The desktop keeps its demo database in the settings folder, the parent of the local agent folder.
TEST(LocalHostDataFolders, AreTheSettingsFolderAndTheHomeFolder) {
    // HOME is expected only when it is set and absolute. The settings folder is the same whether
    // or not the agent folder ends with a slash.
    std::vector<std::filesystem::path> expected = {"/settings/tessix-studio"};
    if (const char* home = std::getenv("HOME"); home && std::filesystem::path(home).is_absolute())
        expected.emplace_back(home);
    EXPECT_EQ(localHostDataFolders("/settings/tessix-studio/TessixService"), expected);
    EXPECT_EQ(localHostDataFolders("/settings/tessix-studio/TessixService/"), expected);
}

} // namespace
} // namespace tessix::test

#include "agent/agent_client.h"
#include "agent/agent_process.h"
#include "agent/tds_server_process.h"
#include "protocol/reply_sections.h"
#include "protocol/scramble.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace tessix::test {
namespace {

// The agent's SQL Server page through unixODBC and FreeTDS against the scripted TDS server.
class MssqlPage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FreeTdsRegistration::available())
            GTEST_SKIP() << "the FreeTDS ODBC driver (Debian package tdsodbc) is not installed";
        std::ofstream(m_folder.path() / "tessix.config")
            << "[tessix_username]\r\nuser\r\n[tessix_password]\r\n"
            << EncryptX("pw") << "\r\n";
    }

    // Starts the TDS server with `statements` (a JSON array) and an agent that reaches it.
    void start(const std::string& statements, const std::string& login = "{}") {
        m_server = std::make_unique<TdsServerProcess>(R"({"login": )" + login + R"(, "statements": )" +
                                                      statements + "}");
        m_driver = std::make_unique<FreeTdsRegistration>();
        m_agent = std::make_unique<AgentProcess>(m_folder.path());
    }

    std::string connectionString(const std::string& credentials = "User ID=sa;Password=secret") const {
        return "Data Source=127.0.0.1," + std::to_string(m_server->port()) + ";Initial Catalog=tessix;" +
               credentials;
    }

    AgentReply post(const std::string& mode, const std::string& sqlText) const {
        FormFields fields;
        fields.set("sql", sqlText);
        return AgentClient(m_agent->port(), "user", "pw", connectionString()).post(mode, fields);
    }

    TempFolder m_folder;
    std::unique_ptr<TdsServerProcess> m_server;
    std::unique_ptr<FreeTdsRegistration> m_driver;
    std::unique_ptr<AgentProcess> m_agent;
};

TEST_F(MssqlPage, OpenSqlWritesEveryResultSetOfTheBatch) {
    start(R"([{"sql": "select 1 as a; select 2", "results": [
        {"columns": [{"name": "a", "type": "int"}, {"name": "b", "type": "nvarchar", "size": 10}],
         "rows": [[1, "x<y"], [null, null]]},
        {"info": "a message"},
        {"columns": [{"name": "", "type": "bigint"}], "rows": [[2]]}]}])");
    AgentReply reply = post("open_sql", "select 1 as a; select 2");
    ASSERT_EQ(reply.status, 200) << reply.text << m_server->log();
    EXPECT_EQ(GetReplySection(reply.text, "sql server version"), "16.00.4096");
    EXPECT_EQ(GetReplySection(reply.text, "database"), "tessix\r\n<br>");
    EXPECT_EQ(
        GetReplySection(reply.text, "table1"),
        "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>a:int:4<td>b:nvarchar:10<tr><td>1<td>1<td>x&lt;y"
        "<tr><td>2<td><td></table>");
    EXPECT_EQ(GetReplySection(reply.text, "table2"),
              "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>computed_1:bigint:8<tr><td>1<td>2</table>");
    EXPECT_NE(m_server->log().find("login: user=sa password=secret database=tessix"), std::string::npos);
}

} // namespace
} // namespace tessix::test

#include "agent/agent_client.h"
#include "agent/agent_process.h"
#include "protocol/reply_sections.h"
#include "protocol/scramble.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace tessix::test {
namespace {

// Runs against a real SQL Server named by TESSIX_TEST_MSSQL (an ADO.NET connection string); skipped without.
class MssqlIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        const char* connectionString = std::getenv("TESSIX_TEST_MSSQL");
        if (!connectionString || !*connectionString)
            GTEST_SKIP() << "TESSIX_TEST_MSSQL is not set: SQL Server integration tests skipped";
        m_connectionString = connectionString;
        std::ofstream(m_folder.path() / "tessix.config")
            << "[tessix_username]\r\nuser\r\n[tessix_password]\r\n"
            << encryptX("pw") << "\r\n";
        m_agent = std::make_unique<AgentProcess>(m_folder.path());
    }
    AgentClient client() const { return AgentClient(m_agent->port(), "user", "pw", m_connectionString); }
    static FormFields sql(const std::string& text) {
        FormFields fields;
        fields.set("sql", text);
        return fields;
    }

    TempFolder m_folder;
    std::unique_ptr<AgentProcess> m_agent;
    std::string m_connectionString;
};

TEST_F(MssqlIntegration, StandardHeaderAndResultSets) {
    AgentReply reply = client().post("open_sql", sql("select 1 as a, cast(1 as bit) b, N'x<y' c; select 2"));
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_FALSE(getReplySection(reply.text, "sql server version").empty());
    EXPECT_EQ(getReplySection(reply.text, "table1"),
              "<table><tr "
              "bgcolor=aaaaff><td>AutoRowId:int<td>a:int:4<td>b:bit:1<td>c:nvarchar:3<tr><td>1<td>1<td>True"
              "<td>x&lt;y</table>");
    EXPECT_NE(getReplySection(reply.text, "table2").find("<td>computed_1:int:4"), std::string::npos);
}

TEST_F(MssqlIntegration, SchemaModesAndFailingStatements) {
    AgentClient agent = client();
    agent.post("exec_sql",
               sql("if object_id('tessix_it') is not null drop table tessix_it--new command "
                   "create table tessix_it (id int identity primary key, name nvarchar(20) not null "
                   "default 'a:b', price decimal(18,2))"));
    EXPECT_EQ(getReplySection(agent
                                  .post("get_table_schema2",
                                        [] {
                                            FormFields fields;
                                            fields.set("table_name", "[tessix_it]");
                                            return fields;
                                        }())
                                  .text,
                              "table1"),
              "id:int:REQ:IDENT:PK\tname:nvarchar:20:REQ:DEF=('a[colon]b')\tprice:decimal:18:2");
    std::string objects = agent.post("get_db_objects").text;
    EXPECT_NE(getReplySection(objects, "primary_keys").find("tessix_it:id"), std::string::npos);
    EXPECT_EQ(agent.post("exec_sql", sql("select * from tessix_no_such_table")).text.rfind("error: ", 0), 0u);
    agent.post("exec_sql", sql("drop table tessix_it"));
}

} // namespace
} // namespace tessix::test

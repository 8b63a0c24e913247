/*
 * Runs the agent against a real SQL Server named by an environment variable. Each test creates its
 * own tessix_* tables, exercises one or more modes and drops those tables at the end. SetUp skips
 * the test when the variable is empty. Otherwise it writes a tessix.config whose account "user"
 * has the password "pw" scrambled by encryptX, and starts an AgentProcess on that folder. client()
 * builds a fresh AgentClient with that account and the given connection string for each request.
 * Replies are read either as named sections or as raw text beginning with "error: ".
 */
#include "agent/agent_client.h"
#include "agent/agent_process.h"
#include "protocol/reply_sections.h"
#include "protocol/scramble.h"

#include <cstdlib>
#include <filesystem>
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
        // The sections are CRLF-separated. The password is stored scrambled, while client() sends
        // the plain "pw".
        std::ofstream(m_folder.path() / "tessix.config")
            << "[tessix_username]\r\nuser\r\n[tessix_password]\r\n"
            << encryptX("pw") << "\r\n";
        m_agent = std::make_unique<AgentProcess>(m_folder.path());
    }
    AgentClient client() const { return AgentClient(m_agent->port(), "user", "pw", m_connectionString); }
    // Wraps a statement in the single "sql" form field used by the open_sql and exec_sql modes.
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
    // Two result sets in one batch. The bit is shown as True, the "<" is escaped, and the unnamed
    // column of the second set is named computed_1.
    AgentReply reply = client().post("open_sql", sql("select 1 as a, cast(1 as bit) b, N'x<y' c; select 2"));
    ASSERT_EQ(reply.status, 200) << reply.text;
    // The version depends on the server, so only its presence is checked.
    EXPECT_FALSE(getReplySection(reply.text, "sql server version").empty());
    // Column headers are name:type:size. c is nvarchar:3 because N'x<y' has three characters, and
    // AutoRowId numbers the rows from 1.
    EXPECT_EQ(getReplySection(reply.text, "table1"),
              "<table><tr "
              "bgcolor=aaaaff><td>AutoRowId:int<td>a:int:4<td>b:bit:1<td>c:nvarchar:3<tr><td>1<td>1<td>True"
              "<td>x&lt;y</table>");
    EXPECT_NE(getReplySection(reply.text, "table2").find("<td>computed_1:int:4"), std::string::npos);
}

TEST_F(MssqlIntegration, SchemaModesAndFailingStatements) {
    AgentClient agent = client();
    // "--new command" separates the commands that exec_sql runs one after another. The leading
    // drop lets the test run again on a database that a failed run left behind.
    agent.post("exec_sql",
               sql("if object_id('tessix_it') is not null drop table tessix_it--new command "
                   "create table tessix_it (id int identity primary key, name nvarchar(20) not null "
                   "default 'a:b', price decimal(18,2))"));
    // One tab-separated field per column. REQ marks not null, IDENT the identity column and PK the
    // key. A colon inside a default is written as [colon], and decimals are shown as
    // precision:scale.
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

TEST_F(MssqlIntegration, TableCommandsKeepDefaultsAndRollBackOnFailure) {
    AgentClient agent = client();
    // Keeps only what follows the first "<br>\r\n" (6 characters), or the whole reply when that
    // marker is absent. A successful command leaves nothing there, so the checks compare against
    // "".
    auto run = [&agent](const std::string& text) {
        std::string reply = agent.post("exec_sql", sql(text)).text;
        std::size_t br = reply.find("<br>\r\n");
        return br == std::string::npos ? reply : reply.substr(br + 6);
    };
    auto schema = [&agent](const std::string& table) {
        FormFields fields;
        fields.set("table_name", table);
        return getReplySection(agent.post("get_table_schema2", fields).text, "table1");
    };
    const std::string drop =
        "if object_id('tessix_tc_lines') is not null drop table tessix_tc_lines--new command "
        "if object_id('tessix_tc2') is not null drop table tessix_tc2--new command "
        "if object_id('tessix_tc') is not null drop table tessix_tc";
    // The table has a nullable code, a price with a default and a column whose name holds a quote,
    // so that renaming and quoting are exercised.
    ASSERT_EQ(run(drop + "--new command create table tessix_tc (id int not null, code varchar(20) null, "
                         "price decimal(10,2) null default 1, [it's] nvarchar(10) default 'x')--new command "
                         "insert into tessix_tc (id, code) values (1, 'a')--new command "
                         "create table tessix_tc_lines (line int, code varchar(20))"),
              "");

    // The tessix pseudo-commands take pipe-separated arguments; here they are table, column and
    // new default. The old default 1 is replaced by ((5)).
    EXPECT_EQ(run("tessix set_default tessix_tc|price|5"), "");
    EXPECT_NE(schema("tessix_tc").find("price:decimal:10:2:DEF=((5))"), std::string::npos)
        << schema("tessix_tc");
    // Renaming the quoted column keeps its default of 'x'.
    EXPECT_EQ(run("tessix rename_column tessix_tc|it's|it is"), "");
    EXPECT_NE(schema("tessix_tc").find("it is:nvarchar:10:DEF=('x')"), std::string::npos)
        << schema("tessix_tc");

    // A refused type change leaves the column and its default as they were.
    std::string refused = run("tessix change_column_type tessix_tc|price|uniqueidentifier null");
    EXPECT_TRUE(refused.starts_with("error: ")) << refused;
    EXPECT_NE(schema("tessix_tc").find("price:decimal:10:2:DEF=((5))"), std::string::npos)
        << schema("tessix_tc");
    // An accepted type change takes the new precision of 12 and keeps the default ((5)).
    EXPECT_EQ(run("tessix change_column_type tessix_tc|price|decimal(12,2) null"), "");
    EXPECT_NE(schema("tessix_tc").find("price:decimal:12:2:DEF=((5))"), std::string::npos)
        << schema("tessix_tc");

    // Both key columns become REQ, although code was created nullable.
    EXPECT_EQ(run("tessix set_primary_key tessix_tc|code, price"), "");
    std::string keyed = schema("tessix_tc");
    EXPECT_NE(keyed.find("code:varchar:20:REQ:PK"), std::string::npos) << keyed;
    EXPECT_NE(keyed.find("price:decimal:12:2:REQ:PK:DEF=((5))"), std::string::npos) << keyed;
    // show_defaults lists each default by table, column and constraint name.
    std::string defaults =
        getReplySection(agent.post("open_sql", sql("tessix show_defaults")).text, "table1");
    EXPECT_NE(defaults.find("<td>tessix_tc<td>price<td>DF_tessix_tc_price"), std::string::npos) << defaults;

    // The old key was dropped before the missing column was found: it is back.
    EXPECT_EQ(run("tessix set_primary_key tessix_tc|id, nosuch"),
              "error: column not found: tessix_tc.nosuch");
    // The earlier key on code is in place again after the failed command.
    EXPECT_NE(schema("tessix_tc").find("code:varchar:20:REQ:PK"), std::string::npos) << schema("tessix_tc");

    // The key on code survives renaming the table.
    EXPECT_EQ(run("tessix rename_table tessix_tc|tessix_tc2"), "");
    EXPECT_NE(schema("tessix_tc2").find("code:varchar:20:REQ:PK"), std::string::npos);
    // The foreign key is refused because code alone is only part of the two-column key (code,
    // price).
    EXPECT_TRUE(run("tessix create_foreign_key tessix_tc_lines|code|tessix_tc2|code").starts_with("error: "));
    run(drop);
}

// Two incremental runs on a real server: the second takes the new row and the updated one.
TEST_F(MssqlIntegration, IncrementalBackupRunsTakeNewAndUpdatedRows) {
    AgentClient agent = client();
    // The name holds a ']', which is doubled inside brackets but kept single inside the object_id
    // string.
    agent.post("exec_sql",
               sql("if object_id('tessix_bk]it') is not null drop table [tessix_bk]]it]--new command "
                   "create table [tessix_bk]]it] (id int primary key, name nvarchar(20), "
                   "updated_dt datetime)--new command "
                   "insert into [tessix_bk]]it] values (1, 'a', '2024-01-01T10:00:00'), "
                   "(2, 'b', '2024-01-02T10:00:00')"));
    std::filesystem::create_directory(m_folder.path() / "backups");
    // The session text is the job type followed by whatever position an earlier run returned; an
    // empty position means a first run.
    auto run = [&agent](const std::string& session) {
        FormFields fields;
        fields.set("backup_dir", "backups");
        fields.set("session_str", "[job_type]\r\nincremental_backup\r\n" + session);
        fields.set("workstation_id", "it");
        return agent.post("backup_database", fields).text;
    };
    // The first run reports the highest id, 2, and the latest updated_dt among the two inserted
    // rows.
    std::string first = run("");
    ASSERT_NE(first.find("...[tessix_bk]it]\r\n...id=2\r\n...updated_dt=2024-01-02 10:00:00.000\r\n"),
              std::string::npos)
        << first;
    agent.post("exec_sql",
               sql("insert into [tessix_bk]]it] values (3, 'c', '2024-01-03T10:00:00')--new command "
                   "update [tessix_bk]]it] set name = 'B', updated_dt = '2024-02-01T00:00:00' "
                   "where id = 1"));
    // The second run is given the first run's position. Its new position has id 3, and updated_dt
    // comes from the update of row 1 to 2024-02-01, which is later than row 3's date.
    std::string second = run("[tessix_bk]it]\r\nid=2\r\nupdated_dt=2024-01-02 10:00:00.000\r\n");
    EXPECT_NE(second.find("...id=3\r\n...updated_dt=2024-02-01 00:00:00.000\r\n"), std::string::npos)
        << second;
    // The volumes of both runs are joined, so each check may match either of them.
    std::string volumes;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path() / "backups"))
        if (entry.path().extension() == ".db_bak") {
            std::ifstream in(entry.path(), std::ios::binary);
            volumes += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    // The second run's new rows cover ids 2..3 and so hold only row 3. Row 1's new values appear
    // in the updates section.
    EXPECT_NE(volumes.find("//id: 2..3\r\n3\tc\t2024-01-03 10:00:00.000\r\n"), std::string::npos) << volumes;
    EXPECT_NE(volumes.find("[tessix_bk]it..updates]"), std::string::npos) << volumes;
    EXPECT_NE(volumes.find("1\tB\t2024-02-01 00:00:00.000\r\n"), std::string::npos) << volumes;
    agent.post("exec_sql", sql("drop table [tessix_bk]]it]"));
}

} // namespace
} // namespace tessix::test

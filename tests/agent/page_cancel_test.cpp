// A request cancelled between two statements of a script starts none of the later ones.
#include "agent/agent_process.h"
#include "agent/agent_site.h"
#include "agent/db/connection.h"
#include "agent/providers/sqlite/sqlite_page.h"
#include "agent/request_fields.h"
#include "protocol/scramble.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessix::test {
namespace {

constexpr const char* kPassword = "cancel-password";

// The real SQLite connection, cancelling its request once its first statement has finished: the cancel
// lands where no statement runs, so interrupting the connection alone would not stop the script.
class CancelAfterFirstStatement : public DbConnection {
public:
    CancelAfterFirstStatement(std::unique_ptr<DbConnection> connection, RequestCancellation& cancellation)
        : m_connection(std::move(connection)), m_cancellation(cancellation) {}

    std::string serverVersion() override { return m_connection->serverVersion(); }
    std::string databaseName() override { return m_connection->databaseName(); }
    std::unique_ptr<ResultReader> query(const std::string& sql, const std::vector<std::string>& parameters,
                                        std::optional<std::chrono::seconds> timeout) override {
        auto reader = m_connection->query(sql, parameters, timeout);
        m_cancellation.cancel();
        return reader;
    }
    void execute(const std::string& sql, const std::vector<std::string>& parameters,
                 std::optional<std::chrono::seconds> timeout) override {
        m_connection->execute(sql, parameters, timeout);
        m_cancellation.cancel();
    }
    void interrupt() override { m_connection->interrupt(); }

private:
    std::unique_ptr<DbConnection> m_connection;
    RequestCancellation& m_cancellation;
};

int tableCount(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from sqlite_master where type = 'table'", -1, &statement,
                       nullptr);
    int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

TEST(PageCancel, AScriptCancelledBetweenStatementsStartsNoFurtherStatement) {
    TempFolder folder;
    std::ofstream(folder.path() / "tessix.config", std::ios::binary)
        << "[tessix_username]\r\ntessix_user1\r\n[tessix_password]\r\n"
        << encryptX(kPassword) << "\r\n";
    const std::filesystem::path database = folder.path() / "script.db";
    ASSERT_EQ(tableCount(database), 0); // creates the empty database

    PageKind kind = sqlitePageKind();
    ConnectionOpener realOpen = kind.open;
    kind.open = [realOpen](const std::string& connectionString, const std::filesystem::path& root,
                           const WebConfig& config, RequestCancellation& cancellation) {
        return std::make_unique<CancelAfterFirstStatement>(
            realOpen(connectionString, root, config, cancellation), cancellation);
    };

    RequestFields fields;
    fields.add("connection_method", "1");
    fields.add("username", encryptX("tessix_user1"));
    fields.add("password", encryptX(kPassword));
    fields.add("connection_string", encryptX("Data Source=./script.db"));
    fields.add("mode", encryptX("exec_sql"));
    fields.add("sql",
               encryptX("create table first (n int)\r\n--new command\r\ncreate table second (n int)\r\n"
                        "--new command\r\ncreate table third (n int)"));
    RequestCancellation cancellation;
    ServedRequest served = servePage(kind, folder.path(), fields, true, cancellation);

    EXPECT_NE(served.reply.body.find("error: the request was cancelled"), std::string::npos)
        << served.reply.body;
    EXPECT_EQ(tableCount(database), 1) << "only the statement before the cancel ran";
}

} // namespace
} // namespace tessix::test

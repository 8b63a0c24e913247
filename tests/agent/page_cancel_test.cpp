// A request cancelled between two statements of a script starts none of the later ones, and a command
// cancelled half-way leaves nothing of its work behind.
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

// Written encrypted into the config and sent encrypted in the request fields, so the two copies
// must match for the login to succeed.
constexpr const char* kPassword = "cancel-password";

// The real SQLite connection, cancelling its request once a statement starting with `trigger` (any
// statement when empty) has finished: the cancel lands where no statement runs, so interrupting the
// connection alone would not stop the script.
class CancelAfterStatement : public DbConnection {
public:
    // An empty trigger matches every statement, since every text starts with "", so the cancel
    // comes after the first statement.
    CancelAfterStatement(std::unique_ptr<DbConnection> connection, RequestCancellation& cancellation,
                         std::string trigger = {})
        : m_connection(std::move(connection)), m_cancellation(cancellation), m_trigger(std::move(trigger)) {}

    std::string serverVersion() override { return m_connection->serverVersion(); }
    std::string databaseName() override { return m_connection->databaseName(); }
    std::unique_ptr<ResultReader> query(const std::string& sql, const std::vector<std::string>& parameters,
                                        std::optional<std::chrono::seconds> timeout) override {
        // The statement runs to completion before the cancel, so the cancel lands between
        // statements and the page itself must notice it.
        auto reader = m_connection->query(sql, parameters, timeout);
        cancelAfter(sql);
        return reader;
    }
    void execute(const std::string& sql, const std::vector<std::string>& parameters,
                 std::optional<std::chrono::seconds> timeout) override {
        m_connection->execute(sql, parameters, timeout);
        cancelAfter(sql);
    }
    void interrupt() override { m_connection->interrupt(); }

private:
    void cancelAfter(const std::string& sql) {
        if (sql.starts_with(m_trigger))
            m_cancellation.cancel();
    }

    std::unique_ptr<DbConnection> m_connection;
    // A reference to the request's cancellation, which must outlive this connection.
    RequestCancellation& m_cancellation;
    std::string m_trigger;
};

int tableCount(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // Opening a file that does not exist creates an empty database.
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from sqlite_master where type = 'table'", -1, &statement,
                       nullptr);
    // Gives -1 when the count query yields no row.
    int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// Runs `sql` with mode "exec_sql" on the SQLite page over `database`, cancelling the request after the
// first statement that starts with `trigger`; the reply's body.
std::string runCancelled(const TempFolder& folder, const std::string& database, const std::string& sql,
                         const std::string& trigger) {
    // The config holds the user name and the encrypted password, each in its own section with CRLF
    // line ends.
    std::ofstream(folder.path() / "tessix.config", std::ios::binary)
        << "[tessix_username]\r\ntessix_user1\r\n[tessix_password]\r\n"
        << encryptX(kPassword) << "\r\n";
    PageKind kind = sqlitePageKind();
    ConnectionOpener realOpen = kind.open;
    // Each connection the page opens is the real SQLite connection wrapped in the cancelling one.
    // The real opener is captured by value, so it stays valid after `kind` is changed.
    kind.open = [realOpen, trigger](const std::string& connectionString, const std::filesystem::path& root,
                                    const WebConfig& config, RequestCancellation& cancellation) {
        return std::make_unique<CancelAfterStatement>(realOpen(connectionString, root, config, cancellation),
                                                      cancellation, trigger);
    };

    RequestFields fields;
    // Every field except connection_method is sent encrypted.
    fields.add("connection_method", "1");
    fields.add("username", encryptX("tessix_user1"));
    fields.add("password", encryptX(kPassword));
    fields.add("connection_string", encryptX("Data Source=./" + database));
    fields.add("mode", encryptX("exec_sql"));
    fields.add("sql", encryptX(sql));
    // The same cancellation reaches the opener above through `servePage`, which ties the wrapper
    // to this request.
    RequestCancellation cancellation;
    return servePage(kind, folder.path(), fields, true, cancellation).reply.body;
}

TEST(PageCancel, AScriptCancelledBetweenStatementsStartsNoFurtherStatement) {
    TempFolder folder;
    const std::filesystem::path database = folder.path() / "script.db";
    ASSERT_EQ(tableCount(database), 0); // creates the empty database

    std::string reply =
        runCancelled(folder, "script.db",
                     "create table first (n int)\r\n--new command\r\ncreate table second (n int)\r\n"
                     "--new command\r\ncreate table third (n int)",
                     "");
    EXPECT_NE(reply.find("error: the request was cancelled"), std::string::npos) << reply;
    EXPECT_EQ(tableCount(database), 1) << "only the statement before the cancel ran";
}

TEST(PageCancel, ARebuildCancelledAfterDroppingTheOldTableLeavesItAsItWas) {
    TempFolder folder;
    const std::filesystem::path database = folder.path() / "rebuild.db";
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    // Gives parent a default of 'a' and gives child rows that reference parent with ON DELETE
    // CASCADE, so a rebuild that lost parent's rows would also delete child's.
    sqlite3_exec(db,
                 "CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT DEFAULT 'a');"
                 "CREATE TABLE child (parent INT REFERENCES parent (id) ON DELETE CASCADE);"
                 "INSERT INTO parent (id) VALUES (1), (2); INSERT INTO child VALUES (1), (2);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    std::string reply =
        runCancelled(folder, "rebuild.db", "tessix set_default parent|name|'b'", "DROP TABLE");
    EXPECT_NE(reply.find("error: the request was cancelled"), std::string::npos) << reply;
    sqlite3_open(database.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT (SELECT count(*) FROM parent) || ' ' || (SELECT count(*) FROM child) || ' ' || "
        "(SELECT dflt_value FROM pragma_table_info('parent') WHERE name = 'name') || ' ' || "
        "(SELECT count(*) FROM sqlite_master)",
        -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // Two parent rows, two child rows, the default still 'a', and only the two original tables in
    // sqlite_master: the rebuild must be undone completely, with no copy table left behind.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))), "2 2 'a' 2");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace
} // namespace tessix::test

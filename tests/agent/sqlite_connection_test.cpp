/*
 * Checks that SqliteConnection gives back its resources when statements fail or the file is not a
 * database. It counts the process's open descriptors before and after many repeats, so a leak on
 * any failure path shows as a difference. It also checks that an open transaction is rolled back
 * when the connection is destroyed, which a second raw sqlite3 connection confirms by writing to
 * the same file.
 */
#include "agent/agent_process.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "util/error.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessix::test {
namespace {

// Counts the entries of /proc/self/fd, a Linux interface. The iterator's own descriptor is counted
// on every call, so it does not affect the comparisons.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void createDatabase(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // ASSERT_EQ in a void helper returns only from the helper, so the test keeps running and fails
    // later.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Each test gets a fresh file whose table has a NOT NULL column and primary keys 1 and 2, which
// the failing statements rely on.
class SqliteConnectionFailures : public ::testing::Test {
protected:
    void SetUp() override {
        createDatabase(m_file, "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL);"
                               "INSERT INTO t VALUES (1, 'a'), (2, 'b');");
    }
    TempFolder m_folder;
    // Declared after m_folder, so it is initialized after the folder it is built from.
    std::filesystem::path m_file = m_folder.path() / "t.db";
};

// Each way a statement can fail: when it is prepared, when its first step runs, in a later statement of
// the batch, and while rows are read.
TEST_F(SqliteConnectionFailures, FailingStatementsLeaveNoDescriptorBehind) {
    // In order: a missing table, a duplicate primary key 1, a NULL into the NOT NULL column in the
    // second statement, and arithmetic that leaves the 64-bit integer range once rows are stepped.
    const std::vector<std::string> failing = {
        "select * from nosuch",
        "insert into t values (1, 'duplicate')",
        "select 1; insert into t (v) values (NULL)",
        "select abs(-9223372036854775807 - id) from t",
    };
    auto runAll = [&] {
        for (const std::string& sql : failing) {
            // A new connection for each statement, so its descriptor is opened and closed every
            // time.
            SqliteConnection connection(m_file, {m_folder.path()});
            EXPECT_THROW(
                {
                    auto reader = connection.query(sql, {}, kNoTimeout);
                    while (reader->nextRow()) {
                    }
                    while (reader->nextResult()) {
                    }
                },
                DbError)
                << sql;
        }
    };
    runAll(); // lets the library allocate what it keeps for good
    std::size_t before = openDescriptors();
    // Five hundred rounds, so even a small leak on one failure path shows in the count.
    for (int i = 0; i < 500; ++i)
        runAll();
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(SqliteConnectionFailures, AFileThatIsNoDatabaseLeavesNoDescriptorBehind) {
    std::filesystem::path text = m_folder.path() / "text.db";
    std::FILE* out = std::fopen(text.c_str(), "w");
    std::fputs("this is not a database file, but long enough to be read as one............", out);
    std::fclose(out);
    // The first attempt runs outside the count for the same reason as runAll above.
    EXPECT_THROW(SqliteConnection(text, {}), Error);
    std::size_t before = openDescriptors();
    for (int i = 0; i < 2000; ++i)
        EXPECT_THROW(SqliteConnection(text, {}), Error);
    EXPECT_EQ(openDescriptors(), before);
}

// Another program must be able to write as soon as the request that opened a transaction is over.
TEST_F(SqliteConnectionFailures, ATransactionLeftOpenIsRolledBackWhenTheConnectionCloses) {
    {
        SqliteConnection connection(m_file, {m_folder.path()});
        connection.execute("begin", {}, kNoTimeout);
        connection.execute("insert into t (v) values ('uncommitted')", {}, kNoTimeout);
        // The failure happens while the transaction opened by "begin" is still open. The
        // connection is then destroyed at the end of the block without a commit.
        EXPECT_THROW(connection.execute("insert into t values (1, 'duplicate')", {}, kNoTimeout), DbError);
    }
    sqlite3* other = nullptr;
    sqlite3_open(m_file.c_str(), &other);
    // This write succeeds only if destroying the connection released its lock.
    EXPECT_EQ(sqlite3_exec(other, "insert into t (v) values ('other')", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(other, "select count(*) from t where v = 'uncommitted'", -1, &count, nullptr);
    sqlite3_step(count);
    // Zero means the uncommitted insert was rolled back, not committed.
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    sqlite3_close(other);
}

} // namespace
} // namespace tessix::test

/*
 * Runs the ODBC provider's connection and reader against SQLite's ODBC driver on a database file
 * in a temporary folder, so no server is needed. When the driver cannot be loaded, every test is
 * skipped. The tests cover parameter binding, long texts, nulls, column names, statements without
 * results, and error messages.
 */
#include "agent/agent_process.h"
#include "agent/providers/odbc/odbc_connection.h"
#include "util/error.h"

#include <gtest/gtest.h>
#include <memory>

namespace tessix {
namespace {

// The ODBC provider's reader against a real driver that needs no server: SQLite's ODBC driver.
class OdbcReader : public ::testing::Test {
protected:
    void SetUp() override {
        OdbcConnectionSettings settings;
        settings.connectionString = "Driver=SQLite3;Database=" + (m_folder.path() / "odbc.db").string();
        try {
            // Construction throws Error when the driver cannot be loaded. GTEST_SKIP inside SetUp
            // then skips the test body.
            m_connection = std::make_unique<OdbcConnection>(settings);
        } catch (const Error& error) {
            GTEST_SKIP()
                << "the SQLite3 ODBC driver (Debian package libsqliteodbc) is not available, ODBC reader "
                   "tests skipped: "
                << error.what();
        }
    }

    // Reads every row of the first result. `readRow` refills the same cell vector, and each row is
    // copied into the result.
    std::vector<std::vector<CellValue>> rowsOf(const std::string& sql,
                                               const std::vector<std::string>& parameters = {}) {
        auto reader = m_connection->query(sql, parameters, kDefaultCommandTimeout);
        std::vector<std::vector<CellValue>> rows;
        std::vector<CellValue> cells;
        while (reader->nextRow()) {
            reader->readRow(cells);
            rows.push_back(cells);
        }
        return rows;
    }

    test::TempFolder m_folder;
    std::unique_ptr<OdbcConnection> m_connection;
};

TEST_F(OdbcReader, ParametersTravelAsUnicodeTextAndNamesCannotChangeTheStatement) {
    m_connection->execute("create table t (id integer, name varchar(40))", {}, kDefaultCommandTimeout);
    // The second text holds a quote and a semicolon. It is bound as a parameter, so it is stored
    // as data and the table survives for the select below.
    m_connection->execute("insert into t values (1, ?)", {"Grüße, 東京"}, kDefaultCommandTimeout);
    m_connection->execute("insert into t values (2, ?)", {"x'); drop table t; --"}, kDefaultCommandTimeout);
    auto rows = rowsOf("select id, name from t where name = ? or id = 2 order by id", {"Grüße, 東京"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].text, "Grüße, 東京");
    EXPECT_EQ(rows[1][1].text, "x'); drop table t; --");
}

TEST_F(OdbcReader, LongTextsNullsAndColumnNames) {
    // A text of 20001 characters ending in a two-byte UTF-8 letter must come back whole.
    std::string longText(20000, 'a');
    longText += "ü";
    auto reader = m_connection->query("select ? as long_text, null as empty_value", {longText}, kNoTimeout);
    ASSERT_TRUE(reader->hasColumns());
    EXPECT_EQ(reader->columns()[0].name, "long_text");
    EXPECT_EQ(reader->columns()[1].name, "empty_value");
    ASSERT_TRUE(reader->nextRow());
    std::vector<CellValue> cells;
    reader->readRow(cells);
    EXPECT_EQ(cells[0].text, longText);
    EXPECT_TRUE(cells[1].isNull);
    EXPECT_FALSE(reader->nextRow());
    // The statement yields a single result, so there is no next one.
    EXPECT_FALSE(reader->nextResult());
}

TEST_F(OdbcReader, AStatementWithoutResultHasNoColumnsAndFailuresCarryTheMessage) {
    auto reader = m_connection->query("create table u (x int)", {}, kNoTimeout);
    EXPECT_FALSE(reader->hasColumns());
    EXPECT_FALSE(reader->nextRow());
    try {
        m_connection->query("select * from no_such_table", {}, kNoTimeout);
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_NE(std::string(error.what()).find("no such table"), std::string::npos) << error.what();
        // The message must not start with a bracketed driver tag.
        EXPECT_NE(std::string(error.what()).front(), '[');
    }
}

} // namespace
} // namespace tessix

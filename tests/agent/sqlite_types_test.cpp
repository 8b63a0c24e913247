#include "agent/providers/sqlite/sqlite_page.h"
#include "agent/providers/sqlite/sqlite_types.h"
#include "util/error.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessix {
namespace {

struct TypeCase {
    std::string declared;
    std::string reported;
    std::string size;
};

TEST(SqliteTypes, ReportsDeclaredNamesTheClientKnowsElseTheAffinity) {
    const std::vector<TypeCase> cases = {
        {"VARCHAR(50)", "VARCHAR", "50"},
        {"nvarchar", "nvarchar", "2147483647"},
        {"DECIMAL(10, 2)", "DECIMAL", "10"},
        {"INTEGER", "INTEGER", "8"},
        {"DOUBLE", "REAL", "8"},
        {"UNSIGNED BIG INT", "INTEGER", "8"},
        {"CLOB", "TEXT", "2147483647"},
        {"JSON", "NUMERIC", "8"},
        {"TIMESTAMP", "datetime", "8"},
        {"BOOLEAN", "BOOLEAN", "8"},
    };
    for (const TypeCase& c : cases) {
        DeclaredType type = parseDeclaredType(c.declared);
        std::string reported = reportedTypeName(type, SQLITE_TEXT);
        EXPECT_EQ(reported, c.reported) << c.declared;
        EXPECT_EQ(reportedSize(type, reported), c.size) << c.declared;
    }
    // An expression has no declared type: its first value's storage class names it.
    EXPECT_EQ(reportedTypeName(parseDeclaredType(""), SQLITE_FLOAT), "REAL");
    EXPECT_EQ(reportedTypeName(parseDeclaredType(""), SQLITE_NULL), "TEXT");
}

TEST(SqliteTypes, DateTimeTextsAreNormalisedOrLeftAlone) {
    EXPECT_EQ(normalizedDateTime("2024-02-29"), "2024-02-29 00:00:00.000");
    EXPECT_EQ(normalizedDateTime("2024-02-29T13:05"), "2024-02-29 13:05:00.000");
    EXPECT_EQ(normalizedDateTime("2024-02-29 13:05:09.1"), "2024-02-29 13:05:09.100");
    EXPECT_EQ(normalizedDateTime("2024-02-29 13:05:09.123456"), "2024-02-29 13:05:09.123");
    EXPECT_EQ(normalizedDateTime("2024-02-29 13:05:09+02:00"), "");
    EXPECT_EQ(normalizedDateTime("29/02/2024"), "");
    EXPECT_EQ(normalizedDateTime("1709212345"), "");
}

TEST(SqlitePage, DataSourceNamesTheFileBesideTheAgent) {
    EXPECT_EQ(sqliteDatabaseFile("Data Source=demo.sdf", "/srv/agent"), "/srv/agent/demo.sdf");
    EXPECT_EQ(sqliteDatabaseFile("Data Source=/data/x.SQLITE3;Persist Security Info=False", "/srv/agent"),
              "/data/x.SQLITE3");
    EXPECT_EQ(sqliteDatabaseFile("Data Source=|DataDirectory|x.db", "/srv/agent"),
              "/srv/agent/App_Data/x.db");
    EXPECT_THROW(sqliteDatabaseFile("Data Source=/etc/passwd", "/srv/agent"), Error);
    EXPECT_THROW(sqliteDatabaseFile("Initial Catalog=x", "/srv/agent"), Error);
}

} // namespace
} // namespace tessix

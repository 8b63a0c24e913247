/*
 * Tests parseAlterObject, which turns an ALTER VIEW or ALTER TRIGGER statement into a DROP
 * statement and a CREATE statement, because SQLite has no ALTER for these objects. It returns an
 * empty optional for any other statement, and the caller then sends that statement to the database
 * as written.
 */
#include "agent/providers/sqlite/sqlite_alter_object.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessix {
namespace {

// The expected kind, the unquoted schema and name, and the two statements parseAlterObject should
// build.
struct AlterCase {
    std::string statement;
    std::string kind;
    std::string schema;
    std::string name;
    std::string drop;
    std::string create;
};

// Square brackets, double quotes and backquotes are accepted, and a doubled quote stands for one
// quote in the unquoted name. Comments before the statement are dropped, and so is the text
// between ALTER and the kind. Everything from the written name on is kept exactly as written.
TEST(ParseAlterObject, NamesInEveryQuotingWithTheRestKeptAsWritten) {
    const std::vector<AlterCase> cases = {
        {"ALTER VIEW v AS SELECT 1", "VIEW", "", "v", "DROP VIEW v", "CREATE VIEW v AS SELECT 1"},
        {"alter view [my view](a) as select 1", "VIEW", "", "my view", "DROP VIEW [my view]",
         "CREATE VIEW [my view](a) as select 1"},
        {"Alter Trigger \"t\"\"x\" AFTER INSERT ON a BEGIN SELECT 1; END", "TRIGGER", "", "t\"x",
         "DROP TRIGGER \"t\"\"x\"", "CREATE TRIGGER \"t\"\"x\" AFTER INSERT ON a BEGIN SELECT 1; END"},
        {"ALTER VIEW `a``b`\nAS SELECT 2", "VIEW", "", "a`b", "DROP VIEW `a``b`",
         "CREATE VIEW `a``b`\nAS SELECT 2"},
        {"-- replaces the view\r\n/* twice */ ALTER /* c */ VIEW\tmain.[v]   AS SELECT 3", "VIEW", "main",
         "v", "DROP VIEW main.[v]", "CREATE VIEW main.[v]   AS SELECT 3"},
        {"ALTER VIEW \"aux\".\"v.w\" AS SELECT 4", "VIEW", "aux", "v.w", "DROP VIEW \"aux\".\"v.w\"",
         "CREATE VIEW \"aux\".\"v.w\" AS SELECT 4"},
        {"ALTER VIEW vü AS SELECT 'ALTER VIEW x'", "VIEW", "", "vü", "DROP VIEW vü",
         "CREATE VIEW vü AS SELECT 'ALTER VIEW x'"},
    };
    for (const AlterCase& c : cases) {
        std::optional<AlterObjectStatement> parts = parseAlterObject(c.statement);
        ASSERT_TRUE(parts) << c.statement;
        EXPECT_EQ(parts->kind, c.kind) << c.statement;
        EXPECT_EQ(parts->schema, c.schema) << c.statement;
        EXPECT_EQ(parts->name, c.name) << c.statement;
        EXPECT_EQ(parts->dropStatement, c.drop) << c.statement;
        // The drop statement is always the kind plus the name as written, quotes included.
        EXPECT_EQ(parts->dropStatement, "DROP " + c.kind + " " + parts->writtenName) << c.statement;
        EXPECT_EQ(parts->createStatement, c.create) << c.statement;
    }
}

// Other ALTER kinds, unclosed quotes, a missing name or a missing name after a schema dot, and
// statements that are only inside a comment all give no result.
TEST(ParseAlterObject, EveryOtherStatementGoesToTheDatabaseUnchanged) {
    for (const char* statement :
         {"ALTER TABLE t ADD COLUMN c INT", "ALTER TABLE v RENAME TO w", "SELECT 'ALTER VIEW v AS SELECT 1'",
          "ALTERVIEW v AS SELECT 1", "ALTER VIEWS v AS SELECT 1", "ALTER VIEW", "ALTER VIEW [v AS SELECT 1",
          "ALTER VIEW \"v AS SELECT 1", "ALTER VIEW main. AS SELECT 1", "/* open ALTER VIEW v AS SELECT 1",
          "-- ALTER VIEW v AS SELECT 1", "", "create view v as select 1", "ALTER INDEX i REBUILD"})
        EXPECT_FALSE(parseAlterObject(statement)) << statement;
}

} // namespace
} // namespace tessix

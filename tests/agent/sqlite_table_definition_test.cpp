/*
 * Tests the SQLite table-definition helpers used when a table must be rebuilt.
 * featuresLostByRebuild names clauses in a CREATE TABLE text that a rebuild cannot keep, and
 * declaresAutoincrement detects AUTOINCREMENT. createTableStatement writes a new CREATE TABLE from
 * a SqliteTableDefinition, and sqliteDefaultText rewrites getdate() defaults. Keywords inside
 * quoted names or string literals never count.
 */
#include "agent/providers/sqlite/sqlite_table_definition.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

TEST(SqliteTableDefinition, WhatARebuildCannotKeepIsFoundOutsideQuotesOnly) {
    struct Case {
        const char* sql;
        const char* lost;
    };
    // Features are listed comma-separated in a fixed order, not in the order they appear: the
    // second case has COLLATE before CHECK but reports "CHECK, COLLATE". Words that only contain a
    // keyword, such as "checks", do not match.
    const Case cases[] = {
        {"CREATE TABLE t (a INT CHECK (a > 0))", "CHECK"},
        {"CREATE TABLE t (a TEXT COLLATE NOCASE, b INT, CONSTRAINT c CHECK(b<>a))", "CHECK, COLLATE"},
        {"CREATE TABLE t (a INT REFERENCES p (id) DEFERRABLE INITIALLY DEFERRED)", "DEFERRABLE"},
        {"CREATE TABLE t (a INT PRIMARY KEY ON CONFLICT REPLACE)", "ON CONFLICT"},
        {"CREATE TABLE t (a INT PRIMARY KEY) WITHOUT ROWID", "WITHOUT ROWID"},
        {"CREATE TABLE t (a INT) STRICT", "STRICT"},
        {"CREATE TABLE \"check\" ([collate] TEXT DEFAULT 'on conflict', \"x)\" INT, `deferrable` INT)", ""},
        {"CREATE TABLE checks (checked INT, recheck_at TEXT DEFAULT 'it''s a check')", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(featuresLostByRebuild(c.sql), c.lost) << c.sql;
    EXPECT_TRUE(declaresAutoincrement("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT)"));
    EXPECT_FALSE(
        declaresAutoincrement("CREATE TABLE t (id INTEGER PRIMARY KEY, x TEXT DEFAULT 'autoincrement')"));
}

TEST(SqliteTableDefinition, TheNewTableNamesEverythingQuoted) {
    SqliteTableDefinition definition;
    // Each column is a name, a declared type, a flag that makes the id column print NOT NULL, and
    // an optional default. An empty type is left out.
    definition.columns = {{"id", "INTEGER", true, std::nullopt},
                          {"it's \"q\"", "", false, std::string("CURRENT_TIMESTAMP")},
                          {"owner", "INT", false, std::nullopt}};
    definition.primaryKey = {"id"};
    // With a one-column primary key and autoincrement, the key is written inline on the column.
    definition.autoincrement = true;
    definition.uniques = {{"it's \"q\"", "owner"}};
    // "NO ACTION" is never written. The fourth field prints as ON UPDATE and the fifth as ON
    // DELETE. An empty referenced-column list leaves out the column list.
    definition.foreignKeys = {{{"owner"}, "people", {"id"}, "NO ACTION", "CASCADE"},
                              {{"owner"}, "groups", {}, "SET NULL", "NO ACTION"}};
    // Every identifier is double-quoted, and embedded double quotes are doubled.
    EXPECT_EQ(createTableStatement("new \"t\"", definition),
              "CREATE TABLE \"new \"\"t\"\"\" (\n"
              "  \"id\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,\n"
              "  \"it's \"\"q\"\"\" DEFAULT CURRENT_TIMESTAMP,\n"
              "  \"owner\" INT,\n"
              "  UNIQUE (\"it's \"\"q\"\"\", \"owner\"),\n"
              "  FOREIGN KEY (\"owner\") REFERENCES \"people\" (\"id\") ON DELETE CASCADE,\n"
              "  FOREIGN KEY (\"owner\") REFERENCES \"groups\" ON UPDATE SET NULL\n"
              ")");
    definition.autoincrement = false;
    // A two-column key is written as its own PRIMARY KEY line, after the columns and before
    // UNIQUE.
    definition.primaryKey = {"id", "owner"};
    EXPECT_NE(
        createTableStatement("t", definition).find("\"owner\" INT,\n  PRIMARY KEY (\"id\", \"owner\"),"),
        std::string::npos);
}

// getdate is matched without regard to case or inner blanks, and surrounding parentheses are kept.
// A name that only ends in getdate is left unchanged.
TEST(SqliteTableDefinition, GetdateBecomesCurrentTimestamp) {
    EXPECT_EQ(sqliteDefaultText("getdate()"), "CURRENT_TIMESTAMP");
    EXPECT_EQ(sqliteDefaultText("(GetDate ( ))"), "(CURRENT_TIMESTAMP)");
    EXPECT_EQ(sqliteDefaultText("'x'"), "'x'");
    EXPECT_EQ(sqliteDefaultText("mygetdate()"), "mygetdate()");
}

} // namespace
} // namespace tessix

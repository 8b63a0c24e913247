/*
 * Tests buildUpdateScript, which turns one source object text into the statements that bring a
 * target up to it. It also tests buildDatabaseUpdateScript, which does the same for every compared
 * object of two parsed DDL sets, in a SQL Server or a SQLite dialect. The fixture parses two texts
 * built with ddlBlock, compares them in the chosen direction and keeps the result in m_run.
 * Statements are separated by "--new command" lines, key changes go out as tessix agent commands,
 * and drops appear only as comment lines.
 */
#include "compare/ddl_sample.h"
#include "compare/update_script.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::ddlBlock;
using Lines = std::vector<std::string>;

// Table texts list one column per line, then a blank line and a PRIMARY KEY line. Column and key
// names match without regard to case: ID and id in the target match Id in the source.
TEST(UpdateScript, TablesGetTheirMissingColumnsAndKeys) {
    struct Case {
        std::string what, name, source, target;
        Lines expected;
    };
    // Added columns lose their COLLATE part, and every one but the last ends with ", ". A table
    // missing on the target is created, and its key follows as a set_primary_key command without
    // brackets. A column on both sides is never altered here, even when its nullability differs. A
    // source without a key leaves the target's key alone. A "]" in a name is doubled inside the
    // brackets.
    const Case cases[] = {
        {"two missing columns",
         "Orders",
         "Id int NOT NULL\r\nNote nvarchar(50) NULL COLLATE SQL_Latin1_General_CP1_CI_AS\r\nQty int NOT "
         "NULL\r\n\r\n"
         "PRIMARY KEY: Id",
         "ID int NOT NULL\r\n\r\nPRIMARY KEY: id",
         {"alter table [Orders] Add", "Note nvarchar(50) NULL, ", "Qty int NOT NULL"}},
        {"a table only on the source side",
         "[Lines]",
         "OrderId int NOT NULL\r\nName nvarchar(9) NULL COLLATE x\r\n\r\nPRIMARY KEY: OrderId,LineNo",
         "",
         {"create table [Lines] (", "OrderId int NOT NULL, ", "Name nvarchar(9) NULL", ")", "--new command",
          "tessix set_primary_key Lines|OrderId,LineNo"}},
        {"only the key differs",
         "T",
         "a int NOT NULL\r\n\r\nPRIMARY KEY: a",
         "a int NOT NULL\r\n\r\nPRIMARY KEY: b",
         {"--new command", "tessix set_primary_key T|a"}},
        {"nothing differs", "T", "a int NOT NULL\r\nPRIMARY KEY: a", "[A] int NULL\r\nPRIMARY KEY: A", {}},
        {"a source without key keeps the target's", "T", "a int NULL", "a int NULL\r\nPRIMARY KEY: a", {}},
        {"brackets in the name are quoted",
         "a]b",
         "x int NULL",
         "y int NULL",
         {"alter table [a]]b] Add", "x int NULL"}},
    };
    // The kind comes first; every case here is a table.
    for (const Case& c : cases)
        EXPECT_EQ(buildUpdateScript("T", c.name, c.source, c.target), c.expected) << c.what;
}

// For other kinds the target text plays no part. Every create on the first line that holds one,
// including the one in the quoted text, becomes alter, while the later create y line is kept. A
// text that already starts with ALTER comes back unchanged. scriptText ends each line with CRLF.
TEST(UpdateScript, OtherObjectsAreAlteredFromTheirFirstCreateLine) {
    EXPECT_EQ(buildUpdateScript("V", "v", "-- about\r\nCREATE VIEW v as select 'create x'\r\ncreate y", "x"),
              (Lines{"-- about", "alter VIEW v as select 'alter x'", "create y"}));
    EXPECT_EQ(buildUpdateScript("SP", "p", "ALTER procedure p as\r\ncreate table t (a int)", ""),
              (Lines{"ALTER procedure p as", "create table t (a int)"}));
    EXPECT_EQ(scriptText({"a", "b"}), "a\r\nb\r\n");
}

// Both sides differ in every way the database script handles. The trigger, view, function and
// procedure bodies changed. A view and a table exist only in the source, and another view and
// table only in the target. Table t has one added, two changed and one removed column and a key
// only in the source. Table same is equal on both sides.
class DatabaseScript : public ::testing::Test {
protected:
    DatabaseScript() {
        const std::string source =
            ddlBlock("trg", "TR", "CREATE TRIGGER [trg] after insert on t begin select 1; end") +
            ddlBlock("v", "View", "CREATE VIEW [v] as select 2") +
            ddlBlock("v new", "View", "CREATE VIEW [v new] as select 1") +
            ddlBlock("f", "Function", "create function f() returns int as begin return 2 end") +
            ddlBlock("p", "Stored Procedure", "create procedure p as select 2") +
            ddlBlock("Order \"x\"", "Table",
                     "Id int IDENTITY NOT NULL\r\nName nvarchar(20) NULL\r\n\r\nPRIMARY KEY: Id") +
            ddlBlock("t", "Table",
                     "Id int NOT NULL\r\nPrice decimal (10,2) NOT NULL DEFAULT 0\r\nName nvarchar(50) NULL "
                     "COLLATE c\r\n"
                     "Added int NULL\r\n\r\nPRIMARY KEY: Id") +
            ddlBlock("same", "Table", "a int NULL");
        const std::string target =
            ddlBlock("trg", "TR", "CREATE TRIGGER [trg] after insert on t begin select 2; end") +
            ddlBlock("v", "View", "CREATE VIEW [v] as select 1") +
            ddlBlock("v old", "View", "create view [v old] as select 1") +
            ddlBlock("f", "Function", "create function f() returns int as begin return 1 end") +
            ddlBlock("p", "Stored Procedure", "create procedure p as select 1") +
            ddlBlock("t", "Table",
                     "Id int NOT NULL\r\nPrice decimal(10,2) NULL DEFAULT NULL\r\nName nvarchar(20) NULL "
                     "COLLATE c\r\n"
                     "Gone int NULL") +
            ddlBlock("same", "Table", "a int NULL") + ddlBlock("old|t", "Table", "a int NULL");
        m_source = parseDdlText(source);
        m_target = parseDdlText(target);
    }

    // The updated side's objects always go second, so the other side is the source; the comparison
    // is stored in m_run before the script is built from it.
    Lines script(UpdatedSide side, ScriptDialect dialect) {
        m_run = side == UpdatedSide::Right ? compareDdlObjects(m_source, m_target)
                                           : compareDdlObjects(m_target, m_source);
        return buildDatabaseUpdateScript(m_run, side, dialect);
    }

    std::vector<DdlObject> m_source, m_target;
    std::vector<ComparedObject> m_run;
};

TEST_F(DatabaseScript, SqlServerAltersInKindOrderAndNeverDrops) {
    // Tables come first, then views, functions, procedures and triggers. Changed columns are
    // altered without their DEFAULT or COLLATE parts, and the removed column Gone is only
    // commented, after the key command. The new view keeps its CREATE while changed bodies are
    // altered.
    const Lines expected = {
        "-- drop table [old|t]",
        "create table [Order \"x\"] (",
        "Id int IDENTITY NOT NULL, ",
        "Name nvarchar(20) NULL",
        ")",
        "--new command",
        "tessix set_primary_key Order \"x\"|Id",
        "--new command",
        "alter table [t] Add",
        "Added int NULL",
        "--new command",
        "alter table [t] alter column [Price] decimal (10,2) NOT NULL",
        "--new command",
        "alter table [t] alter column [Name] nvarchar(50) NULL",
        "--new command",
        "tessix set_primary_key t|Id",
        "-- alter table [t] drop column [Gone]",
        "--new command",
        "alter VIEW [v] as select 2",
        "--new command",
        "CREATE VIEW [v new] as select 1",
        "-- drop view [v old]",
        "--new command",
        "alter function f() returns int as begin return 2 end",
        "--new command",
        "alter procedure p as select 2",
        "--new command",
        "alter TRIGGER [trg] after insert on t begin select 1; end",
    };
    Lines lines = script(UpdatedSide::Right, ScriptDialect::SqlServer);
    // The object texts end with the empty lines of their blocks.
    std::erase(lines, "");
    EXPECT_EQ(lines, expected);
    // The other direction, with the sides swapped, gives the same script.
    Lines left = script(UpdatedSide::Left, ScriptDialect::SqlServer);
    std::erase(left, "");
    EXPECT_EQ(left, expected);
}

// SQLite uses double quotes with inner quotes doubled and leaves IDENTITY out of created columns.
// It adds each column with its own add column statement and changes columns through
// change_column_type agent commands. Views and triggers are dropped if they exist and created
// again from the source text, while functions and procedures are still altered.
TEST_F(DatabaseScript, SqliteAddsColumnsOneByOneRebuildsChangedOnesAndRecreatesViews) {
    Lines lines = script(UpdatedSide::Right, ScriptDialect::Sqlite);
    std::erase(lines, "");
    const Lines expected = {
        "-- drop table \"old|t\"",
        "create table \"Order \"\"x\"\"\" (",
        "Id int NOT NULL, ",
        "Name nvarchar(20) NULL",
        ")",
        "--new command",
        "tessix set_primary_key Order \"x\"|Id",
        "--new command",
        "alter table \"t\" add column Added int NULL",
        "--new command",
        "tessix change_column_type t|Price|decimal (10,2) NOT NULL",
        "--new command",
        "tessix change_column_type t|Name|nvarchar(50) NULL",
        "--new command",
        "tessix set_primary_key t|Id",
        "-- alter table \"t\" drop column \"Gone\"",
        "--new command",
        "DROP VIEW IF EXISTS \"v\"",
        "--new command",
        "CREATE VIEW [v] as select 2",
        "--new command",
        "CREATE VIEW [v new] as select 1",
        "-- drop view \"v old\"",
        "--new command",
        "alter function f() returns int as begin return 2 end",
        "--new command",
        "alter procedure p as select 2",
        "--new command",
        "DROP TRIGGER IF EXISTS \"trg\"",
        "--new command",
        "CREATE TRIGGER [trg] after insert on t begin select 1; end",
    };
    EXPECT_EQ(lines, expected);
}

// The agent commands separate their fields with "|". A table named with "|" or written in brackets
// therefore cannot be named, and each such command is commented out after a line saying why. The
// change of y to NOT NULL becomes the change_column_type command for [c].
TEST_F(DatabaseScript, AgentCommandsThatCannotNameTheTableAreCommentedOut) {
    const auto source = parseDdlText(ddlBlock("a|b", "Table", "x int NULL\r\nPRIMARY KEY: x") +
                                     ddlBlock("[c]", "Table", "x int NULL\r\ny int NOT NULL"));
    const auto target = parseDdlText(ddlBlock("a|b", "Table", "x int NULL") +
                                     ddlBlock("[c]", "Table", "x int NULL\r\ny int NULL"));
    const Lines lines = buildDatabaseUpdateScript(compareDdlObjects(source, target), UpdatedSide::Right,
                                                  ScriptDialect::Sqlite);
    const Lines expected = {
        "-- the agent command cannot name the table \"[c]\":",
        "-- tessix change_column_type [c]|y|int NOT NULL",
        "-- the agent command cannot name the table \"a|b\":",
        "-- tessix set_primary_key a|b|x",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(DatabaseScript, NothingDiffersNothingToRun) {
    // Comparing a set with itself yields no line at all, not even a separator.
    EXPECT_TRUE(buildDatabaseUpdateScript(compareDdlObjects(m_source, m_source), UpdatedSide::Right,
                                          ScriptDialect::SqlServer)
                    .empty());
}

} // namespace
} // namespace tessix

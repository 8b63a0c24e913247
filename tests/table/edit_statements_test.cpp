/*
 * Tests the SQL text built from client edits for a bracket-quoted SQL Server style target.
 * Single-row builders give update, insert and delete statements. changeScriptOfDelta walks a
 * Delta's row states into a script with a separator line before each statement and collects rows
 * it cannot write. The table scripts write one update or insert per row. Every test uses the
 * four-column layout kColumns, keyed on Id by customers(); AutoRowId is never written.
 */
#include "table/edit_statements.h"
#include "util/error.h"
#include "util/error_of.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// AutoRowId sits first and differs between the before and after rows in several tests, which shows
// that the builders leave it out.
const std::vector<Column> kColumns = {{"AutoRowId", FieldKind::Integer, 0, 0, 0},
                                      {"Id", FieldKind::Integer, 0, 0, 0},
                                      {"Name", FieldKind::WideString, 50, 0, 0},
                                      {"Notes", FieldKind::WideMemo, 0, 0, 0}};

// A target whose single-column primary key is Id, with the key text that error messages quote.
EditTarget customers() {
    EditTarget target;
    target.tableName = "Customers";
    target.primaryKey = {"Id"};
    target.primaryKeyText = "Id";
    return target;
}

// Orders values as kColumns does: AutoRowId, Id, Name, Notes.
std::vector<Value> row(int autoRowId, Value id, Value name, Value notes) {
    return {std::int32_t(autoRowId), std::move(id), std::move(name), std::move(notes)};
}

using test::errorOf;

TEST(ChangeStatements, UpdateWritesOnlyTheChangedColumnsByTheOldKey) {
    std::vector<Value> before = row(1, std::int32_t(7), std::string("old"), std::string("n"));
    // A null in the after row means unchanged, so only Name is set. The where clause uses the old
    // key 7, and AutoRowId is left out although it changed from 1 to 2.
    std::vector<Value> after = row(2, Value{}, std::string("new"), Value{});
    EXPECT_EQ(updateStatementOfChange(customers(), kColumns, before, after),
              "update [Customers] set [Name]=N'new' where [Id]=7");
}

TEST(ChangeStatements, ChangesToNullOrAnEmptyLongTextAreNotWritable) {
    std::vector<Value> before = row(1, std::int32_t(7), std::string("old"), std::string("n"));
    // Name going to null and Notes going to empty long text give no assignments, so the result is
    // the empty string rather than a statement.
    std::vector<Value> after = row(1, Value{}, Value{}, std::string());
    EXPECT_EQ(updateStatementOfChange(customers(), kColumns, before, after), "");
}

TEST(ChangeStatements, KeysAreGuarded) {
    std::vector<Value> before = row(1, std::int32_t(7), std::string("a"), Value{});
    // A key change is refused with both values in the message, because the where clause could no
    // longer find the row by its old key.
    EXPECT_EQ(errorOf([&] {
                  updateStatementOfChange(customers(), kColumns, before,
                                          row(1, std::int32_t(8), Value{}, Value{}));
              }),
              "Error: Primary key Id has been modified from 7 to 8");
    EditTarget compound = customers();
    compound.primaryKey = {"Id", "Region"};
    compound.primaryKeyText = "Id,Region";
    // Each key column must be found in the column list; Region is missing, so even a delete is
    // refused.
    EXPECT_EQ(errorOf([&] { deleteStatementOfRow(compound, kColumns, before); }),
              "defined key Region not in list of fields. complete primary key= Id,Region");
}

TEST(ChangeStatements, InsertAndDeleteForms) {
    std::vector<Value> values = row(3, std::int32_t(9), std::string("Zoe"), Value{});
    // Insert leaves AutoRowId out and writes a null Notes as an empty string literal; text uses
    // N'...' literals.
    EXPECT_EQ(insertStatementOfRow(customers(), kColumns, values),
              "insert into [Customers] ( [Id], [Name], [Notes] ) select 9, N'Zoe', ''");
    EditTarget withoutKey = customers();
    // With insertPrimaryKey off, Id is dropped from both the column list and the select.
    withoutKey.insertPrimaryKey = false;
    EXPECT_EQ(insertStatementOfRow(withoutKey, kColumns, values),
              "insert into [Customers] ( [Name], [Notes] ) select N'Zoe', ''");
    // The delete form has two blanks before where.
    EXPECT_EQ(deleteStatementOfRow(customers(), kColumns, values), "delete from [Customers]  where [Id]=9");
}

TEST(ChangeStatements, NamesFromTheServerCannotChangeTheStatement) {
    EditTarget target = customers();
    // A closing bracket in a table or column name is doubled inside [ ], so the name stays one
    // identifier and cannot end the statement.
    target.tableName = "T]; drop table x; --";
    std::vector<Column> columns = {{"Id", FieldKind::Integer, 0, 0, 0}, {"a]b", FieldKind::Integer, 0, 0, 0}};
    EXPECT_EQ(insertStatementOfRow(target, columns, {std::int32_t(1), std::int32_t(2)}),
              "insert into [T]]; drop table x; --] ( [Id], [a]]b] ) select 1, 2");
    // With phpAgent set, Id is written bare while a]b keeps its brackets.
    target.phpAgent = true;
    EXPECT_EQ(insertStatementOfRow(target, columns, {std::int32_t(1), std::int32_t(2)}),
              "insert into [T]]; drop table x; --] ( Id, [a]]b] ) select 1, 2");
}

TEST(ChangeScriptOfDelta, StatementsInDeltaOrderEachAfterItsSeparator) {
    Delta delta;
    delta.columns = kColumns;
    // "2" rows are deletes and "4" is an insert. A "1" row holds the original values and the "8"
    // row after it holds the changes, so each update uses two delta rows.
    delta.rowStates = {"2", "2", "4", "1", "8", "1", "8"};
    delta.rows = {row(1, std::int32_t(1), std::string("a"), Value{}),
                  row(2, std::int32_t(2), std::string("b"), Value{}),
                  row(3, std::int32_t(3), std::string("c"), Value{}),
                  row(4, std::int32_t(4), std::string("d"), Value{}),
                  row(4, Value{}, std::string("D"), Value{}),
                  row(5, std::int32_t(5), std::string("e"), Value{}),
                  row(5, Value{}, Value{}, Value{})};
    // identityInsert adds the set identity_insert line first, with no separator before it.
    ChangeScript script = changeScriptOfDelta(customers(), delta, /*identityInsert=*/true, {});
    EXPECT_EQ(script.lines, (std::vector<std::string>{
                                "set identity_insert [Customers] on", "--new command",
                                "delete from [Customers]  where [Id]=1", "--new command",
                                "delete from [Customers]  where [Id]=2", "--new command",
                                "insert into [Customers] ( [Id], [Name], [Notes] ) select 3, N'c', ''",
                                "--new command", "update [Customers] set [Name]=N'D' where [Id]=4"}));
    // The last pair changes nothing writable, so no update is written for it; its key text is
    // listed instead.
    EXPECT_EQ(script.unwritableRows, std::vector<std::string>{"5[/]"});
}

TEST(ChangeScriptOfDelta, RefusesDeltasOutOfOrderOrEmpty) {
    Delta delta;
    delta.columns = kColumns;
    // A delta with no rows is refused.
    EXPECT_EQ(errorOf([&] { changeScriptOfDelta(customers(), delta, false, {}); }), "No updates performed");
    // A "1" row must be followed by an "8" row. A different state is named in the message, and a
    // "1" as the last row reports an empty state.
    delta.rowStates = {"1", "4"};
    delta.rows = {row(1, std::int32_t(1), Value{}, Value{}), row(2, std::int32_t(2), Value{}, Value{})};
    EXPECT_EQ(errorOf([&] { changeScriptOfDelta(customers(), delta, false, {}); }),
              "Updated row expected. Found rowstate=4");
    delta.rowStates = {"1"};
    delta.rows.resize(1);
    EXPECT_EQ(errorOf([&] { changeScriptOfDelta(customers(), delta, false, {}); }),
              "Updated row expected. Found rowstate=");
    // Unknown states are refused with a zero-based line index.
    delta.rowStates = {"16"};
    EXPECT_EQ(errorOf([&] { changeScriptOfDelta(customers(), delta, false, {}); }),
              "Unknown rowstate in delta 16 line = 0");
}

TEST(ChangeScriptOfDelta, ReportsProgressEveryHundredRows) {
    Delta delta;
    delta.columns = kColumns;
    for (int i = 0; i < 250; ++i) {
        delta.rowStates.push_back("2");
        delta.rows.push_back(row(i, std::int32_t(i), Value{}, Value{}));
    }
    std::vector<int> reports;
    // The callback is called after each full hundred rows, so 250 rows give reports at 100 and 200
    // and none at the end.
    changeScriptOfDelta(customers(), delta, false, [&](int taken, int) { reports.push_back(taken); });
    EXPECT_EQ(reports, (std::vector<int>{100, 200}));
}

TEST(TableStatements, UpdateAndInsertScriptsOfEveryRow) {
    Table table;
    table.open({{"Id", FieldKind::Integer, 0, 0, 0}, {"Name", FieldKind::WideString, 9, 0, 0}});
    table.appendRow({std::int32_t(1), std::string("Ann")});
    table.appendRow({std::int32_t(2), Value{}});
    // Each row becomes an update by its Id, after a separator line, and a null Name is written as
    // ''.
    EXPECT_EQ(updateScriptOfTable(customers(), table),
              (std::vector<std::string>{"--new command", "update [Customers] set [Name]=N'Ann' where [Id]=1",
                                        "--new command", "update [Customers] set [Name]='' where [Id]=2"}));
    EditTarget withoutKey = customers();
    withoutKey.insertPrimaryKey = false;
    // The table form of insert has no blanks inside its parentheses, unlike insertStatementOfRow.
    EXPECT_EQ(insertScriptOfTable(withoutKey, table),
              (std::vector<std::string>{"--new command", "insert into [Customers] ([Name]) select N'Ann'",
                                        "--new command", "insert into [Customers] ([Name]) select ''"}));
    // Each key value is followed by the [/] separator, including the last one.
    EXPECT_EQ(keyValueText(table.columns(), table.rows()[0].values, {"Id", "Name"}), "1[/]Ann[/]");
}

} // namespace
} // namespace tessix

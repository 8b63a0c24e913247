// The table editor without its window: definition lines, type texts and the scripts of every change.

#include "util/error_of.h"
#include "workspace/table_editor/field_types.h"
#include "workspace/table_editor/schema_line.h"
#include "workspace/table_editor/table_scripts.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::errorOf;

// Columns are split at tabs and their parts at colons. REQ, IDENT and PK set flags, MAX or two
// numbers form the size, and DEF= gives the default with "[colon]" turned back into ":". The
// trailing tab and line break add no column.
TEST(SchemaLine, ReadsTypesFlagsAndDefaultsWithTheirColons) {
    const std::vector<DefinitionColumn> columns =
        parseSchemaLine("Id:int:REQ:IDENT:PK\tName:nvarchar:MAX\tPrice:decimal:10:2:REQ:DEF=0\tAt:datetime:"
                        "DEF=time[colon]12\t\r\n");
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0].name, "Id");
    EXPECT_TRUE(columns[0].required && columns[0].identity && columns[0].primaryKey);
    // Without DEF= the default stays unset, which is not the same as an empty text.
    EXPECT_FALSE(columns[0].defaultText);
    EXPECT_EQ(columnTypeText(columns[0]), "int");
    EXPECT_EQ(columnTypeText(columns[1]), "nvarchar(MAX)");
    EXPECT_FALSE(columns[1].required);
    EXPECT_EQ(columnTypeText(columns[2]), "decimal(10,2)");
    EXPECT_TRUE(columns[2].required);
    EXPECT_EQ(columns[2].defaultText, "0");
    EXPECT_EQ(columns[3].defaultText, "time:12");
    // An empty line gives no columns.
    EXPECT_TRUE(parseSchemaLine("").empty());
}

TEST(FieldTypes, VarcharSizeRuleWhenLeavingATypeBox) {
    // A bare varchar gets size 50 and a size after a blank is put in brackets. The type is
    // lowercased and an unclosed bracket is closed. Types not starting with varchar or nvarchar,
    // or already sized, are left alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"varchar", "varchar(50)"},     {"nvarchar 200", "nvarchar(200)"},  {"VARCHAR 20", "varchar(20)"},
        {"varchar(30)", "varchar(30)"}, {"varchar(30", "varchar(30)"},      {"int", "int"},
        {"my varchar", "my varchar"},   {"nvarchar(MAX)", "nvarchar(MAX)"},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(withVarcharSize(typed), expected) << typed;
}

TEST(FieldTypes, TheListFollowsTheDatabase) {
    const std::vector<std::string>& sqlServer = fieldTypeList(SqlDialect::SqlServer);
    // Each dialect has its own list; the SQL Server one holds 30 entries.
    EXPECT_EQ(sqlServer.size(), 30u);
    EXPECT_NE(std::find(sqlServer.begin(), sqlServer.end(), "int identity"), sqlServer.end());
    const std::vector<std::string>& sqlite = fieldTypeList(SqlDialect::Sqlite);
    EXPECT_NE(std::find(sqlite.begin(), sqlite.end(), "integer"), sqlite.end());
    EXPECT_EQ(std::find(sqlite.begin(), sqlite.end(), "uniqueidentifier"), sqlite.end());
}

TEST(NewColumns, CreateTableKeepsAnIdentityNotNullAndNamesTheDefault) {
    // Each row holds a name, a type, whether the column may be null, and a default. An identity
    // type is written not null even though its row allows nulls, and a row with no name is dropped
    // without a skipped message.
    const NewColumnLines lines = newColumnLines({{"id", "int identity", true, ""},
                                                 {" [name] ", " varchar(50) ", true, "'x'"},
                                                 {"", "int", true, ""},
                                                 {"n", "int", false, ""}},
                                                "T");
    EXPECT_TRUE(lines.skipped.empty());
    // Names are trimmed and unbracketed before they are bracketed again. A default becomes a
    // constraint named DF_ plus the table and column, and the last line loses its comma.
    EXPECT_EQ(createTableScript("T", lines.lines, {}),
              "create table dbo.[T] (\r\n"
              "[id] int identity not null ,\r\n"
              "[name] varchar(50) null  constraint [DF_T_name] default 'x',\r\n"
              "[n] int not null \r\n"
              ")");
    // SQLite scripts leave out the dbo. schema.
    EXPECT_EQ(createTableScript("T", lines.lines, {.dialect = SqlDialect::Sqlite}).substr(0, 17),
              "create table [T] ");
}

// Names are compared without brackets and regardless of case, so "[note]" repeats "Note". The
// message uses the repeated row's bare name, and that row is left out.
TEST(NewColumns, ARepeatedNameIsReportedAndSkippedTheFirstKept) {
    const NewColumnLines lines = newColumnLines(
        {{"Note", "int", true, ""}, {"[note]", "text", true, ""}, {"Other", "int", true, ""}}, "T");
    ASSERT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(lines.lines[0], "[Note] int null ,\r\n");
    EXPECT_EQ(lines.skipped, std::vector<std::string>{"Field note is referenced more than once"});
}

TEST(NewColumns, AnInvalidNameStopsEverything) {
    // An invalid name throws even after valid rows, so no partial lines come back.
    EXPECT_EQ(errorOf([] {
                  newColumnLines({{"ok", "int", true, ""}, {"1bad", "int", true, ""}}, "T");
              }),
              "Invalid field name: 1bad");
    EXPECT_EQ(errorOf([] { createTableScript("T", {}, {}); }), "No changes detected");
    // A table name that is empty once trimmed and unbracketed is refused.
    EXPECT_EQ(errorOf([] { createTableScript(" [] ", {"[a] int null ,\r\n"}, {}); }),
              "Please enter a name for the new table");
    EXPECT_EQ(errorOf([] { addColumnsScript("T", {}, {}); }), "No changes detected");
}

TEST(NewColumns, AddColumnsOnEachDatabase) {
    // The blank in the table name becomes "_" in the constraint name DF_My_T_c.
    const std::vector<std::string> lines =
        newColumnLines({{"a b", "int", true, ""}, {"c", "text", false, "'q'"}}, "My T").lines;
    EXPECT_EQ(addColumnsScript("My T", lines, {}), "alter table [My T] add \r\n[a b] int null ,\r\n[c] text "
                                                   "not null  constraint [DF_My_T_c] default 'q'\r\n");
    EXPECT_EQ(
        addColumnsScript("My T", lines, {.bracketless = true}),
        "alter table My T add \r\na b int null ,\r\nc text not null  constraint DF_My_T_c default 'q'\r\n");
    // SQLite adds one column per alter statement. The statements are joined by a "--new command"
    // line, with the commas and the final break removed.
    EXPECT_EQ(addColumnsScript("My T", lines, {.dialect = SqlDialect::Sqlite}),
              "alter table [My T] add [a b] int null \r\n--new command\r\n"
              "alter table [My T] add [c] text not null  constraint [DF_My_T_c] default 'q'");
}

// A "]" inside a name is doubled, so the whole text stays within its brackets and anything after
// it remains part of the name.
TEST(FieldScripts, NamesInPlainSqlCannotLeaveTheirBrackets) {
    // A blank value becomes the empty text literal '', while "0" further down is used as written.
    EXPECT_EQ(convertNullsScript("T]x", "a]b", " "), "update [T]]x] set [a]]b]='' where [a]]b] is null");
    EXPECT_EQ(deleteFieldScript("T", "c]; drop table T; --", false),
              "alter table [T] drop column [c]]; drop table T; --]");
}

TEST(FieldScripts, EachTabsScript) {
    // The fourth argument adds identity and the fifth allows nulls; the name loses its blanks and
    // brackets.
    EXPECT_EQ(createFieldScript("T", " [Qty] ", "int", true, false),
              "alter table [T] Add [Qty] int identity not null");
    // Renames and type or default changes become "tessix" agent commands with parameters joined by
    // "|". Table names lose their brackets and new names their blanks.
    EXPECT_EQ(renameColumnScript("[T]", "Old", " New "), "tessix rename_column T|Old|New");
    EXPECT_EQ(changeColumnTypeScript("T", "c", " nvarchar(20) ", false, true),
              "tessix change_column_type T|c|nvarchar(20) null");
    // An identity column's row type already says so; the ticked box does not say it twice.
    EXPECT_EQ(changeColumnTypeScript("T", "Id", "int identity", true, false),
              "tessix change_column_type T|Id|int identity not null");
    EXPECT_EQ(setDefaultScript("T", "c", "'a'"), "tessix set_default T|c|'a'");
    // An empty default still sends the command, with an empty last parameter.
    EXPECT_EQ(setDefaultScript("T", "c", ""), "tessix set_default T|c|");
    EXPECT_EQ(convertNullsScript("T", "c", "0"), "update [T] set [c]=0 where [c] is null");
}

// When the column has a default, the empty set_default command comes first and the drop follows
// after a "--new command" line.
TEST(FieldScripts, DeletingAColumnWithADefaultDropsTheDefaultFirstInTheSameScript) {
    EXPECT_EQ(deleteFieldScript("T", "c", true),
              "tessix set_default T|c|\r\n--new command\r\nalter table [T] drop column [c]");
    EXPECT_EQ(deleteFieldScript("T", "c", false), "alter table [T] drop column [c]");
}

TEST(FieldScripts, ValidationMessages) {
    // Each action must throw exactly the message beside it.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { createFieldScript("T", "ok", "  ", false, true); }, "Please enter the field type"},
        {[] { createFieldScript("T", "9x", "", false, true); }, "Invalid field name"},
        {[] { changeColumnTypeScript("T", "c", "", false, true); }, "Please enter the field type"},
        {[] { renameColumnScript("T", "a", ""); }, "Invalid field name"},
        {[] { renameTableScript("T", "bad-name"); }, "Invalid table name"},
        {[] { renameTableScript("Orders", " [orders] "); }, "Please type a new table name"},
    };
    for (const auto& [action, message] : cases)
        EXPECT_EQ(errorOf(action), message);
    EXPECT_EQ(renameTableScript("Orders", " Sales "), "tessix rename_table Orders|Sales");
}

TEST(FieldScripts, APipeOrLineBreakIsRefusedInAnAgentCommand) {
    // The agent splits parameters at "|" and statements at line breaks: a default or an existing column name
    // holding one would change the command.
    for (const std::function<void()>& action : std::vector<std::function<void()>>{
             [] { setDefaultScript("T", "c", "'a|b'"); },
             [] { setDefaultScript("T", "c", "1\r\nalter table x"); },
             [] { renameColumnScript("T", "a|b", "c"); },
             [] { deleteFieldScript("T", "a|b", true); },
             [] { changeColumnTypeScript("T", "c", "int --new command", false, true); },
         })
        EXPECT_NE(errorOf(action).find("cannot send \"|\""), std::string::npos);
}

TEST(TableNamePanel, EnterCreatesOrRenamesByWhatThePanelWasOpenedFor) {
    const auto noTabs = [](std::string_view) { return false; };
    // A rename's outcome carries the agent command. A create's outcome carries the bare name and
    // no script.
    const TableNameOutcome renamed =
        submitTableName(TableNamePurpose::RenameTable, " Sales ", "Orders", noTabs);
    EXPECT_EQ(renamed.purpose, TableNamePurpose::RenameTable);
    EXPECT_EQ(renamed.script, "tessix rename_table Orders|Sales");
    const TableNameOutcome created = submitTableName(TableNamePurpose::CreateTable, " [Sales] ", "", noTabs);
    EXPECT_EQ(created.purpose, TableNamePurpose::CreateTable);
    EXPECT_EQ(created.name, "Sales");
    EXPECT_TRUE(created.script.empty());
    // The name is checked before the open-tab test, so the empty callback here is never called.
    // Calling an empty std::function would throw bad_function_call instead of this message.
    EXPECT_EQ(errorOf([] { submitTableName(TableNamePurpose::CreateTable, "a-b", "", {}); }),
              "Invalid table name");
    EXPECT_EQ(errorOf([] {
                  // The callback says which names are already open in another tab.
                  submitTableName(TableNamePurpose::CreateTable, "Orders", "",
                                  [](std::string_view name) { return name == "Orders"; });
              }),
              "The table name you specified is already open in another tab");
}

} // namespace
} // namespace tessix

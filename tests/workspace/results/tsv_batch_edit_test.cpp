// Statements from TAB-separated text, and the scratch TSV of a result they usually start from.

#include "project/settings_folder.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/temp_folder.h"
#include "util/text_file.h"
#include "workspace/results/tsv_batch_edit.h"

#include <gtest/gtest.h>

namespace tessix {

namespace {

// Key lookup for the tests: "Id" for four tables, "A,B" for a two-column key, and "" for any other
// table, which counts as having no key.
std::string keyOf(const std::string& table) {
    if (table == "Customers" || table == "Order Details" || table == "dbo.Orders" || table == "[Items]")
        return "Id";
    if (table == "Pairs")
        return "A,B";
    return "";
}

using Lines = std::vector<std::string>;

// Defaults: update Customers with both statements in the SQL Server dialect and expect the output
// to be replaced; lines and messages default to empty.
struct Case {
    const char* name;
    Lines input;
    const char* updateTable = "Customers";
    bool insert = true;
    bool update = true;
    SqlDialect dialect = SqlDialect::SqlServer;
    bool replacesOutput = true;
    Lines lines = {};
    Lines messages = {};
};

} // namespace

TEST(BatchEditSql, GeneratesInsertsAndUpdatesFromTheLines) {
    // Under SQL Server values get the N prefix except in the insert's not-exists check. <br>, <ln>
    // and <tab> become CRLF, CRLF and TAB. A first line without TAB names the table, overriding
    // the option. Header types and blanks are dropped and the key matches ignoring case. Wrong
    // value counts are reported, blank lines skipped. No table gives a message and keeps the
    // output; a keyless table keeps it silently. Odd names get brackets with ']' doubled, and
    // "--new command" in a value is split into two joined literals.
    const Case cases[] = {
        {.name = "quote doubled, both statements",
         .input = {"Id:Integer\tName:WideString:50", "7\tO'Brien"},
         .lines = {"insert into Customers (Id, Name) ", "  select N'7', N'O''Brien'",
                   "  where not exists (select * from Customers where Id='7')", "update Customers set ",
                   "  Name = N'O''Brien'", "  where Id=N'7'"}},
        {.name = "SQLite literals have no N prefix",
         .input = {"Id\tName", "7\tO'Brien"},
         .dialect = SqlDialect::Sqlite,
         .lines = {"insert into Customers (Id, Name) ", "  select '7', 'O''Brien'",
                   "  where not exists (select * from Customers where Id='7')", "update Customers set ",
                   "  Name = 'O''Brien'", "  where Id='7'"}},
        {.name = "line break and TAB markers restored",
         .input = {"Id\tNotes", "1\ta<br>b<ln>c<tab>d"},
         .insert = false,
         .lines = {"update Customers set ", "  Notes = N'a\r\nb\r\nc\td'", "  where Id=N'1'"}},
        {.name = "AutoRowId first is left out",
         .input = {"AutoRowId:Integer\tId:Integer\tName", "1\t7\tAnn"},
         .lines = {"insert into Customers (Id, Name) ", "  select N'7', N'Ann'",
                   "  where not exists (select * from Customers where Id='7')", "update Customers set ",
                   "  Name = N'Ann'", "  where Id=N'7'"}},
        {.name = "first line names the table",
         .input = {"dbo.Orders", "Id\tQty", "3\t5"},
         .updateTable = "Nowhere",
         .insert = false,
         .lines = {"update dbo.Orders set ", "  Qty = N'5'", "  where Id=N'3'"}},
        {.name = "blanks, types and key case",
         .input = {" ID : Integer \t Name:WideString:50 ", " 7 \t Ann ", "   "},
         .update = false,
         .lines = {"insert into Customers (ID, Name) ", "  select N'7', N'Ann'",
                   "  where not exists (select * from Customers where Id='7')"}},
        {.name = "wrong numbers of values reported and skipped",
         .input = {"Id\tName", "7", "8\tBob\tx", "", "9\tCid"},
         .insert = false,
         .lines = {"update Customers set ", "  Name = N'Cid'", "  where Id=N'9'"},
         .messages = {"number of values <> number of fields in line: 7",
                      "number of values <> number of fields in line: 8\tBob\tx"}},
        {.name = "key not among the fields",
         .input = {"Code\tName", "7\tAnn"},
         .messages = {"Could not find primary key Id, in input fields"}},
        {.name = "key of two columns never matches",
         .input = {"A\tB", "1\t2"},
         .updateTable = "Pairs",
         .messages = {"Could not find primary key A,B, in input fields"}},
        {.name = "no table",
         .input = {"Id\tName", "7\tAnn"},
         .updateTable = "  ",
         .replacesOutput = false,
         .messages = {"import table not specified (input first line or table update editbox)"}},
        {.name = "table without key",
         .input = {"Id\tName", "7\tAnn"},
         .updateTable = "Nowhere",
         .replacesOutput = false},
        {.name = "nothing after the table name", .input = {"Customers"}, .replacesOutput = false},
        {.name = "names that are not plain identifiers are quoted",
         .input = {"Order Details", "Id\tFirst Name\tx]);drop table t;--", "1\ta\tb"},
         .insert = false,
         .lines = {"update [Order Details] set ", "  [First Name] = N'a', [x]]);drop table t;--] = N'b'",
                   "  where Id=N'1'"}},
        {.name = "bracketed and non-ASCII names stay as typed",
         .input = {"[Items]", "Id\tGröße\t[Unit Price]", "1\tL\t2"},
         .insert = false,
         .lines = {"update [Items] set ", "  Größe = N'L', [Unit Price] = N'2'", "  where Id=N'1'"}},
        {.name = "the statement marker in a value is split",
         .input = {"Id\tName", "1\tx--new command drop table t"},
         .lines = {"insert into Customers (Id, Name) ", "  select N'1', N'x-'+N'-new command drop table t'",
                   "  where not exists (select * from Customers where Id='1')", "update Customers set ",
                   "  Name = N'x-'+N'-new command drop table t'", "  where Id=N'1'"}},
        {.name = "neither statement checked",
         .input = {"Id\tName", "1\ta"},
         .insert = false,
         .update = false},
    };
    for (const Case& c : cases) {
        // Options are, in order, update table, insert, update and dialect.
        const BatchEditOptions options{c.updateTable, c.insert, c.update, c.dialect};
        // keyOf is asked with the table in use to learn its key.
        const BatchEditOutcome outcome = generateBatchEditSql(c.input, options, keyOf);
        EXPECT_EQ(outcome.replacesOutput, c.replacesOutput) << c.name;
        EXPECT_EQ(outcome.lines, c.lines) << c.name;
        EXPECT_EQ(outcome.messages, c.messages) << c.name;
    }
}

TEST(BatchEditSql, EmptyInputDoesNothing) {
    bool asked = false;
    const BatchEditOutcome outcome = generateBatchEditSql({}, {}, [&](const std::string&) {
        asked = true;
        return std::string("Id");
    });
    // Empty input stops before any key lookup and leaves the output as it was, without messages.
    EXPECT_FALSE(asked);
    EXPECT_FALSE(outcome.replacesOutput);
    EXPECT_TRUE(outcome.messages.empty());
}

TEST(BatchEditSql, KeyIsAskedForTheTableInUse) {
    std::vector<std::string> asked;
    const auto lookup = [&](const std::string& table) {
        asked.push_back(table);
        return std::string();
    };
    // The first line has no TAB, so it names the table; it is trimmed before the lookup and wins
    // over "Customers".
    generateBatchEditSql({"  Orders  ", "Id"}, {"Customers"}, lookup);
    // Here the first line has a TAB, so the option's table is used, trimmed.
    generateBatchEditSql({"Id\tName"}, {" Customers "}, lookup);
    EXPECT_EQ(asked, (Lines{"Orders", "Customers"}));
}

TEST(BatchEditSql, NameHoldingTheStatementMarkerIsRefused) {
    // A field name holding the marker throws Error, bracketed or not, whereas the same marker in a
    // value is split.
    for (const char* header : {"Id\tx--new command", "Id\t[x--new command]"})
        EXPECT_THROW(generateBatchEditSql({header, "1\t2"}, {"Customers"}, keyOf), Error) << header;
    // The same holds for a table named on the first line.
    EXPECT_THROW(generateBatchEditSql({"[t--new command]", "Id", "1"}, {},
                                      [](const std::string&) { return std::string("Id"); }),
                 Error);
}

class BatchEditTsvTest : public ::testing::Test {
protected:
    // Points the settings folder at the temporary folder so the scratch file lands there; TearDown
    // clears the override again.
    void SetUp() override { setSettingsFolderOverride(m_folder.path().string()); }
    void TearDown() override { setSettingsFolderOverride(""); }

    test::TempFolder m_folder;
};

TEST_F(BatchEditTsvTest, ResultRoundTripsThroughTheScratchFile) {
    Table table;
    table.open({{"Id", FieldKind::Integer}, {"Notes", FieldKind::WideMemo}});
    // The note holds a CRLF, a TAB and quotes, all of which must survive the file.
    table.appendRow({std::int32_t(1), std::string("two\r\nlines\tand 'quotes'")});

    // The file goes to the settings folder's "temp" subfolder, named "export_" and ending in
    // ".tsv", and starts with kUtf8ByteOrderMark.
    const std::string path = writeBatchEditTsv(table);
    const std::filesystem::path file(path);
    EXPECT_EQ(file.parent_path(), (m_folder.path() / "temp"));
    EXPECT_TRUE(file.filename().string().starts_with("export_")) << path;
    EXPECT_EQ(file.extension(), ".tsv");
    EXPECT_TRUE(readFileBytes(path).starts_with(kUtf8ByteOrderMark));

    // Update only. The read lines give back the CRLF and TAB inside the literal, and the quotes
    // come doubled.
    const BatchEditOutcome outcome =
        generateBatchEditSql(readTextFileLines(path), {"Customers", false, true}, keyOf);
    EXPECT_EQ(outcome.lines, (Lines{"update Customers set ", "  Notes = N'two\r\nlines\tand ''quotes'''",
                                    "  where Id=N'1'"}));
    EXPECT_TRUE(outcome.messages.empty());
}

TEST_F(BatchEditTsvTest, TemporaryFolderThatCannotBeMadeThrows) {
    // A file named "temp" takes the place of the scratch folder, so the folder cannot be made.
    m_folder.write("temp", "a file where the folder belongs");
    Table table;
    table.open({{"Id", FieldKind::Integer}});
    EXPECT_THROW(writeBatchEditTsv(table), Error);
}

} // namespace tessix

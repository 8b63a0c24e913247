/*
 * Checks the MSSQL table commands of the agent against a scripted server. Each case builds a JSON
 * script of the statements the server will answer, with their parameters and results, and starts a
 * fresh server, driver and agent through the MssqlPage fixture. It then posts one command and
 * compares two things with what the case expects: the reply after its header, and the statements
 * the server logged. The JSON helpers build the script, `rpc` and `batch` build the expected log
 * lines, and `sent` filters the real log down to the same form, so the two lists compare line by
 * line.
 */
#include "agent/mssql_page_fixture.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "agent/providers/odbc/mssql_table_statements.h"
#include "protocol/reply_sections.h"
#include "util/strings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessix::test {
namespace {

// Quotes `text` as a JSON string by escaping double quote, backslash, CR, LF and tab; every other
// byte is copied unchanged. For example, a"b becomes "a\"b".
std::string jsonText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// Builds a JSON array of quoted texts joined with ", "; for example, {"T", "C"} gives ["T", "C"].
std::string jsonList(const std::vector<std::string>& texts) {
    std::vector<std::string> items;
    for (const std::string& text : texts)
        items.push_back(jsonText(text));
    return "[" + join(items, ", ") + "]";
}

// A result of text columns: `columns` named, one row per entry of `rows`.
std::string textRows(const std::vector<std::string>& columns,
                     const std::vector<std::vector<std::string>>& rows) {
    // Every column is declared nvarchar of size 4000, which is why the show_defaults and
    // export_database replies expect headers such as "x:nvarchar:4000".
    std::vector<std::string> specs;
    for (const std::string& column : columns)
        specs.push_back(R"({"name": )" + jsonText(column) + R"(, "type": "nvarchar", "size": 4000})");
    std::vector<std::string> lines;
    for (const std::vector<std::string>& row : rows)
        lines.push_back(jsonList(row));
    // Exactly one result set, wrapped in an array. An empty `rows` gives "rows": [], which the
    // lookups read as "nothing found".
    return R"([{"columns": [)" + join(specs, ", ") + R"(], "rows": [)" + join(lines, ", ") + "]}]";
}

// A result in the server's error form. Any statement scripted with it fails, and the reply then
// carries its message after "error: ".
const std::string kError = R"([{"error": "refused by the server", "number": 5074}])";

// One statement the scripted server answers: its text, the parameters it must come with (none: a batch
// without parameters) and its results.
struct Scripted {
    // Compared by the server with the text the agent sends.
    std::string sql;
    // When empty, the entry gets no "params" key, so the agent must send the statement as a plain
    // batch.
    std::vector<std::string> parameters;
    // "[]" means the statement succeeds and returns no result set.
    std::string results = "[]";
};

// Joins the entries with ",\n" into the JSON array that `start` receives.
std::string script(const std::vector<Scripted>& statements) {
    std::vector<std::string> entries;
    for (const Scripted& s : statements) {
        std::string entry = R"({"sql": )" + jsonText(s.sql);
        if (!s.parameters.empty())
            entry += R"(, "params": )" + jsonList(s.parameters);
        entries.push_back(entry + R"(, "results": )" + s.results + "}");
    }
    return "[" + join(entries, ",\n") + "]";
}

// Uses the fixture's agent, driver and server members together with its `start` and `post`. Each
// case tears all three down and starts them again.
class MssqlTableCommands : public MssqlPage {
public:
    // Runs `command` against a server answering `statements`; checks the statements sent and the reply.
    void runCase(const std::string& name, const std::string& statements, const std::string& command,
                 const std::vector<std::string>& expectedSent, const std::string& expectedReply) {
        // A new server per case, so that its log holds this case alone.
        m_agent.reset();
        m_driver.reset();
        m_server.reset();
        start(statements);
        std::string text = post("exec_sql", command).text;
        // The reply opens with a standard header that ends in "<br>\r\n"; only the text after it
        // is compared, and the whole text is compared when no header is present. The 6 skipped
        // characters are the length of "<br>\r\n".
        std::size_t br = text.find("<br>\r\n");
        EXPECT_EQ(br == std::string::npos ? text : text.substr(br + 6), expectedReply) << name;
        // On a mismatch the full server log is printed, so every statement seen, including
        // filtered ones, is visible.
        EXPECT_EQ(sent(), expectedSent) << name << "\n" << m_server->log();
    }

protected:
    // The statements the agent sent, as the server logged them, without the driver's own SET statements.
    std::vector<std::string> sent() const {
        std::vector<std::string> statements;
        // Keeps only the lines for statements with parameters ("rpc: ") and without ("batch: ").
        // SET batches are dropped in either letter case, so the expected lists need not know what
        // the driver sends on its own.
        for (const std::string& line : split(m_server->log(), '\n'))
            if ((line.starts_with("batch: ") || line.starts_with("rpc: ")) &&
                !line.starts_with("batch: SET ") && !line.starts_with("batch: set "))
                statements.push_back(line);
        return statements;
    }
};

// The log lines of a call with parameters and of a batch without.
std::string rpc(std::string_view sql, const std::vector<std::string>& parameters) {
    // The server logs one line per statement, so CR and LF inside the SQL appear as the
    // two-character texts \r and \n, followed by " | " and the parameters as a JSON list. For
    // example, "a\r\nb" with {"x"} becomes rpc: a\r\nb | ["x"].
    return "rpc: " + replaceAll(replaceAll(sql, "\r", "\\r"), "\n", "\\n") + " | " + jsonList(parameters);
}
std::string batch(std::string_view sql) {
    return "batch: " + replaceAll(replaceAll(sql, "\r", "\\r"), "\n", "\\n");
}

const std::string kBegin = "BEGIN TRANSACTION";
const std::string kCommit = "COMMIT TRANSACTION";
// Sent by the command when it fails, and by the connection when it closes.
const std::string kRollback = "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION";

// Scripts the column lookup for `table` and `column` with one row of default name and default
// text. An empty default name stands for a column that has no default, as in the plain-rename
// case.
Scripted columnLookup(const std::string& table, const std::string& column, const std::string& defaultName,
                      const std::string& defaultText) {
    return {std::string(mssql::kColumnLookup),
            {table, column},
            textRows({"default_name", "def_text"}, {{defaultName, defaultText}})};
}

// One command run: `script` is what the server answers, `sent` the log lines expected in order,
// and `reply` the text expected after the header.
struct Case {
    std::string name;
    std::vector<Scripted> script;
    std::string command;
    std::vector<std::string> sent;
    std::string reply; // after the standard header; empty when the command succeeded
};

// Defined at the end of the file; it turns each case's script into JSON and runs it through
// `runCase`.
void runCases(MssqlTableCommands& test, const std::vector<Case>& cases);

TEST_F(MssqlTableCommands, EachCommandSendsItsStatementsInOneTransaction) {
    // The default lookup takes the table and column names without brackets as parameters.
    // "[T]|[C]" and "T|C" therefore send the same parameters.
    const std::string lookUpDefault(mssql::kDefaultLookup);
    // These cases show the rules the commands keep. The lookup runs before BEGIN, so a missing
    // column or too few arguments send nothing but the rollback on close. The new constraint is
    // named DF_<table>_<column>, with blanks turned into _ (Order Lines and Unit Price give
    // DF_Order_Lines_Unit_Price). A rename passes the old name bracketed, with ] doubled, as in
    // [it's].[a]]b.c], and passes the new name bare. A failing step is followed by two rollbacks:
    // one from the command and one from the connection's close.
    const std::vector<Case> cases = {
        {"a new default replaces the old one",
         {{lookUpDefault, {"T", "C"}, textRows({"default_name"}, {{"DF_old"}})},
          {kBegin},
          {"alter table [T] drop [DF_old]"},
          {"alter table [T] add constraint [DF_T_C] default 'x' for [C]"},
          {kCommit}},
         "tessix set_default [T]|[C]|'x'",
         {rpc(lookUpDefault, {"T", "C"}), batch(kBegin), batch("alter table [T] drop [DF_old]"),
          batch("alter table [T] add constraint [DF_T_C] default 'x' for [C]"), batch(kCommit),
          batch(kRollback)},
         ""},
        {"an empty default text only drops the old one",
         {{lookUpDefault, {"T", "C"}, textRows({"default_name"}, {{"DF_old"}})},
          {kBegin},
          {"alter table [T] drop [DF_old]"},
          {kCommit}},
         "tessix set_default T|C|",
         {rpc(lookUpDefault, {"T", "C"}), batch(kBegin), batch("alter table [T] drop [DF_old]"),
          batch(kCommit), batch(kRollback)},
         ""},
        {"blanks in names become _ in the constraint name",
         {{lookUpDefault, {"Order Lines", "Unit Price"}, textRows({"default_name"}, {{""}})},
          {kBegin},
          {"alter table [Order Lines] add constraint [DF_Order_Lines_Unit_Price] default 0 for [Unit Price]"},
          {kCommit}},
         "tessix set_default [Order Lines]|Unit Price|0",
         {rpc(lookUpDefault, {"Order Lines", "Unit Price"}), batch(kBegin),
          batch("alter table [Order Lines] add constraint [DF_Order_Lines_Unit_Price] default 0 for [Unit "
                "Price]"),
          batch(kCommit), batch(kRollback)},
         ""},
        {"a renamed column keeps its default under its new name; quotes and brackets are only data",
         {columnLookup("it's", "a]b.c", "DF_old", "('v')"),
          {kBegin},
          {"alter table [it's] drop [DF_old]"},
          {std::string(mssql::kRenameColumn), {"[it's].[a]]b.c]", "new'name"}},
          {"alter table [it's] add constraint [DF_it's_new'name] default ('v') for [new'name]"},
          {kCommit}},
         "tessix rename_column it's|a]b.c|new'name",
         {rpc(mssql::kColumnLookup, {"it's", "a]b.c"}), batch(kBegin),
          batch("alter table [it's] drop [DF_old]"),
          rpc(mssql::kRenameColumn, {"[it's].[a]]b.c]", "new'name"}),
          batch("alter table [it's] add constraint [DF_it's_new'name] default ('v') for [new'name]"),
          batch(kCommit), batch(kRollback)},
         ""},
        {"a column without default is only renamed",
         {columnLookup("T", "C", "", "no_def"),
          {kBegin},
          {std::string(mssql::kRenameColumn), {"[T].[C]", "D"}},
          {kCommit}},
         "tessix rename_column T|C|D",
         {rpc(mssql::kColumnLookup, {"T", "C"}), batch(kBegin), rpc(mssql::kRenameColumn, {"[T].[C]", "D"}),
          batch(kCommit), batch(kRollback)},
         ""},
        {"a type change keeps the default",
         {columnLookup("T", "C", "DF_old", "((0))"),
          {kBegin},
          {"alter table [T] drop [DF_old]"},
          {"alter table [T] alter column [C] bigint not null"},
          {"alter table [T] add constraint [DF_T_C] default ((0)) for [C]"},
          {kCommit}},
         "tessix change_column_type T|C|bigint not null",
         {rpc(mssql::kColumnLookup, {"T", "C"}), batch(kBegin), batch("alter table [T] drop [DF_old]"),
          batch("alter table [T] alter column [C] bigint not null"),
          batch("alter table [T] add constraint [DF_T_C] default ((0)) for [C]"), batch(kCommit),
          batch(kRollback)},
         ""},
        {"a refused type change rolls the dropped default back",
         {columnLookup("T", "C", "DF_old", "((0))"),
          {kBegin},
          {"alter table [T] drop [DF_old]"},
          {"alter table [T] alter column [C] int not null", {}, kError}},
         "tessix change_column_type T|C|int not null",
         {rpc(mssql::kColumnLookup, {"T", "C"}), batch(kBegin), batch("alter table [T] drop [DF_old]"),
          batch("alter table [T] alter column [C] int not null"), batch(kRollback), batch(kRollback)},
         "error: refused by the server\r\n\r\nsql=alter table [T] alter column [C] int not null"},
        {"a table rename",
         {{std::string(mssql::kRenameTable), {"[Order Lines]", "Lines"}}},
         "tessix rename_table [Order Lines]|Lines",
         {rpc(mssql::kRenameTable, {"[Order Lines]", "Lines"}), batch(kRollback)},
         ""},
        {"a foreign key names every column in brackets",
         {{"alter table [Order Lines]\r\nadd foreign key ([Order])\r\nreferences [Orders]([Id]) "}},
         "tessix create_foreign_key Order Lines|Order|Orders|Id",
         {batch("alter table [Order Lines]\r\nadd foreign key ([Order])\r\nreferences [Orders]([Id]) "),
          batch(kRollback)},
         ""},
        {"a missing column ends the command before it changes anything",
         {{std::string(mssql::kColumnLookup), {"T", "nosuch"}, textRows({"default_name"}, {})}},
         "tessix change_column_type T|nosuch|int",
         {rpc(mssql::kColumnLookup, {"T", "nosuch"}), batch(kRollback)},
         "error: column not found: T.nosuch"},
        {"too few parameters send nothing",
         {},
         "tessix rename_column T|C",
         {batch(kRollback)},
         "error: rename_column needs table|old name|new name"},
    };
    // Each case gets its own server, so one case's log never mixes with the next.
    runCases(*this, cases);
}

// Here BEGIN comes before the primary-key lookup, unlike set_default, where the lookup precedes
// BEGIN. The old key is therefore dropped inside the same transaction that creates the new one.
TEST_F(MssqlTableCommands, SetPrimaryKeyMakesTheKeyColumnsNotNullWithTheirOwnTypes) {
    // Scripts the key-column lookup for table T, returning one row of type, size, scale and
    // nullability.
    auto keyColumn = [](const std::string& column, const std::string& type, const std::string& size,
                        const std::string& scale, const std::string& nullable) {
        return Scripted{
            std::string(mssql::kKeyColumnLookup),
            {"T", column},
            textRows({"columntype", "columnsize", "scale", "isnullable"}, {{type, size, scale, nullable}})};
    };
    const std::string existingKey(mssql::kPrimaryKeyConstraint);
    // The columns keep the order given in the command "code, [price],id". Blanks and brackets are
    // stripped, and each name is bracketed again.
    const std::string create =
        "alter table [T]\r\nadd constraint [PK_T]\r\nprimary key ([code], [price], [id]) ";
    // One script serves all three cases, and each case sends only some of its statements. The rows
    // encode the type rules: varchar 20 gives varchar(20), decimal 10 with scale 2 gives
    // decimal(10,2), and size -1 gives nvarchar(MAX). The non-nullable id gets no alter column
    // statement at all.
    const std::vector<Scripted> script = {
        {existingKey, {"T"}, textRows({"name"}, {{"PK_old"}})},
        keyColumn("code", "varchar", "20", "0", "1"),
        keyColumn("price", "decimal", "10", "2", "1"),
        keyColumn("id", "int", "10", "0", "0"),
        keyColumn("memo", "nvarchar", "-1", "0", "1"),
        {kBegin},
        {"alter table [T] drop constraint [PK_old]"},
        {"alter table [T] alter column [code] varchar(20) not null"},
        {"alter table [T] alter column [price] decimal(10,2) not null"},
        {"alter table [T] alter column [memo] nvarchar(MAX) not null"},
        {create},
        {"alter table [T]\r\nadd constraint [PK_T]\r\nprimary key ([memo]) ", {}, kError},
        {kCommit},
        {std::string(mssql::kKeyColumnLookup), {"T", "nosuch"}, textRows({"columntype"}, {})},
    };
    // In the failing and missing-column cases, the rollback undoes the drop of PK_old that was
    // already sent.
    const std::vector<Case> cases = {
        {"the command drops the old key first",
         script,
         "tessix set_primary_key T|code, [price],id",
         {batch(kBegin), rpc(existingKey, {"T"}), batch("alter table [T] drop constraint [PK_old]"),
          rpc(mssql::kKeyColumnLookup, {"T", "code"}),
          batch("alter table [T] alter column [code] varchar(20) not null"),
          rpc(mssql::kKeyColumnLookup, {"T", "price"}),
          batch("alter table [T] alter column [price] decimal(10,2) not null"),
          rpc(mssql::kKeyColumnLookup, {"T", "id"}), batch(create), batch(kCommit), batch(kRollback)},
         ""},
        {"a failing creation leaves the old key",
         script,
         "tessix set_primary_key T|memo",
         {batch(kBegin), rpc(existingKey, {"T"}), batch("alter table [T] drop constraint [PK_old]"),
          rpc(mssql::kKeyColumnLookup, {"T", "memo"}),
          batch("alter table [T] alter column [memo] nvarchar(MAX) not null"),
          batch("alter table [T]\r\nadd constraint [PK_T]\r\nprimary key ([memo]) "), batch(kRollback),
          batch(kRollback)},
         "error: refused by the server\r\n\r\nsql=alter table [T]\r\nadd constraint [PK_T]\r\nprimary key "
         "([memo]) "},
        {"a key column that does not exist",
         script,
         "tessix set_primary_key T|nosuch",
         {batch(kBegin), rpc(existingKey, {"T"}), batch("alter table [T] drop constraint [PK_old]"),
          rpc(mssql::kKeyColumnLookup, {"T", "nosuch"}), batch(kRollback), batch(kRollback)},
         "error: column not found: T.nosuch"},
    };
    runCases(*this, cases);
}

// Through the set_table_primarykey form, a key list leads only to a lookup and a creation with no
// drop, while an empty key list leads to the drop alone. The first form names the field tableName
// with brackets, the second tablename without; both reach table T.
TEST_F(MssqlTableCommands, SetTablePrimaryKeyModeCreatesWithoutDroppingOrDropsOnly) {
    const std::string existingKey(mssql::kPrimaryKeyConstraint);
    start(script({{existingKey, {"T"}, textRows({"name"}, {{"PK_T"}})},
                  {std::string(mssql::kKeyColumnLookup),
                   {"T", "id"},
                   textRows({"columntype", "columnsize", "scale", "isnullable"}, {{"int", "10", "0", "0"}})},
                  {kBegin},
                  {"alter table [T] drop constraint [PK_T]"},
                  {"alter table [T]\r\nadd constraint [PK_T]\r\nprimary key ([id]) "},
                  {kCommit}}));
    FormFields create;
    create.set("tableName", "[T]");
    create.set("primarykey", "id");
    // A single client posts both forms, and each request still ends in its own rollback, as the
    // expected list shows after each commit.
    AgentClient client(m_agent->port(), "user", "pw", connectionString());
    EXPECT_EQ(client.post("set_table_primarykey", create).text.find("error"), std::string::npos)
        << m_server->log();
    FormFields drop;
    drop.set("tablename", "T");
    drop.set("primarykey", "");
    EXPECT_EQ(client.post("set_table_primarykey", drop).text.find("error"), std::string::npos)
        << m_server->log();
    // The two requests appear in order, each wrapped in its own BEGIN and COMMIT.
    EXPECT_EQ(sent(),
              (std::vector<std::string>{
                  batch(kBegin), rpc(mssql::kKeyColumnLookup, {"T", "id"}),
                  batch("alter table [T]\r\nadd constraint [PK_T]\r\nprimary key ([id]) "), batch(kCommit),
                  batch(kRollback), batch(kBegin), rpc(existingKey, {"T"}),
                  batch("alter table [T] drop constraint [PK_T]"), batch(kCommit), batch(kRollback)}));
}

// The catalog query and the table list take no parameters, so they are scripted as plain batches.
// The table name b]c must come back as [b]]c] in the select that exports it.
TEST_F(MssqlTableCommands, ShowDefaultsAndExportDatabaseReadTheCatalog) {
    start(script(
        {{std::string(mssql::kShowDefaults),
          {},
          textRows({"tablename", "columnname", "default_name", "xtype"}, {{"T", "C", "DF_T_C", "D "}})},
         {std::string(mssql::kUserTables), {}, textRows({"type", "name"}, {{"U", "a"}, {"U", "b]c"}})},
         {"select * from [a]", {}, textRows({"x", "y"}, {{"1", "two\tcells"}, {"3", ""}})},
         {"select * from [b]]c]", {}, textRows({"z"}, {})}}));
    // The HTML table puts an AutoRowId:int column first, numbering rows from 1, and then lists
    // each column as name:type:size.
    EXPECT_EQ(
        getReplySection(post("open_sql", "tessix show_defaults").text, "table1"),
        "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>tablename:nvarchar:4000<td>columnname:nvarchar:4000"
        "<td>default_name:nvarchar:4000<td>xtype:nvarchar:4000<tr><td>1<td>T<td>C<td>DF_T_C<td>D </table>")
        << m_server->log();

    // The reply names the written file after "fn=". The file lies in the fixture's folder and is
    // read back below.
    std::string reply = getReplySection(post("open_sql", "tessix export_database local").text, "table1");
    std::size_t at = reply.find("fn=");
    ASSERT_NE(at, std::string::npos) << reply << m_server->log();
    // Skips the 3 characters of "fn=" and stops at "</table>".
    std::string name = reply.substr(at + 3, reply.find("</table>") - at - 3);
    EXPECT_TRUE(name.starts_with("tessix_") && name.ends_with(".db_bak")) << name;
    std::string text = readWhole(m_folder.path() / name);
    // The first 49 characters of the file are not compared.
    ASSERT_GT(text.size(), 49u) << text;
    // Tables are listed raw, and each table section gives tab-separated name:type:size headers
    // followed by tab-separated rows. A tab inside a cell is written as <tessix:tab>, and an empty
    // cell stays empty. The section header brackets the raw name, so b]c gives [b]c].
    EXPECT_EQ(text.substr(49),
              "\r\n\r\n[list of tables]\r\na\r\nb]c\r\n\r\n\r\n"
              "[a]\r\nx:nvarchar:4000\ty:nvarchar:4000\r\n1\ttwo<tessix:tab>cells\r\n3\t\r\n\r\n"
              "[b]c]\r\nz:nvarchar:4000\r\n\r\n");
}

void runCases(MssqlTableCommands& test, const std::vector<Case>& cases) {
    // Each case runs in order on the same fixture object.
    for (const Case& c : cases)
        test.runCase(c.name, script(c.script), c.command, c.sent, c.reply);
}

} // namespace
} // namespace tessix::test

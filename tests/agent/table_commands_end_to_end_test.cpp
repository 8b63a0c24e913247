/*
 * End-to-end tests of the agent's "tessix" table commands and its set_table_primarykey mode, run
 * against a real agent process over a small SQLite shop database. One agent and its temporary
 * folder serve the whole suite, and every test starts from a freshly built shop.db. Each test
 * posts scripts through run(), which returns the reply text after the header, so an empty result
 * means every statement ran. The test then opens the file itself with the sqlite3 C API, through
 * rows(), columns() and foreignKeys(), to check the schema, the data and what was left behind.
 * Failures come back as "error: ..." text, often followed by "sql=" and the statement that failed.
 */
#include "agent/agent_client.h"
#include "agent/agent_fixtures.h"
#include "agent/agent_process.h"
#include "protocol/reply_sections.h"
#include "protocol/scramble.h"
#include "util/strings.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace tessix::test {
namespace {

// Encrypted into tessix.config and also given to every AgentClient, so the two always agree and
// the client can log in.
constexpr const char* kPassword = "table-commands";

// The schema holds everything a table rebuild has to carry over or refuse: a column default, an
// index and an AFTER INSERT trigger on customers, a cascading foreign key from orders, a view over
// orders, names with quotes and a closing bracket, and a CHECK constraint. Rows 2 and 3 leave city
// out, so they take the 'Oslo' default.
const char* const kShop = R"(
    CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(20), city TEXT DEFAULT 'Oslo', score INT);
    INSERT INTO customers VALUES (1, 'Ann', 'Bergen', 5);
    INSERT INTO customers (id, name, score) VALUES (2, 'Bob', NULL);
    INSERT INTO customers (id, name, score) VALUES (3, 'Cid', 5);
    CREATE INDEX customers_by_name ON customers (name);
    CREATE TABLE audit (what TEXT);
    CREATE TRIGGER customers_audit AFTER INSERT ON customers
        BEGIN INSERT INTO audit VALUES ('new ' || NEW.name); END;
    CREATE TABLE orders (id INTEGER PRIMARY KEY, customer INT REFERENCES customers (id) ON DELETE CASCADE,
                         amount DECIMAL(10,2) DEFAULT 0);
    INSERT INTO orders VALUES (10, 1, 12.5), (11, 1, 3), (12, 3, 40);
    CREATE VIEW big_orders AS SELECT id, amount FROM orders WHERE amount > 10;
    CREATE TABLE "it's" ("col ""q""" TEXT DEFAULT 'x', n INT);
    INSERT INTO "it's" VALUES ('a', 1);
    CREATE TABLE "v1.2]" (x INT);
    CREATE TABLE checked (n INT CHECK (n > 0));
)";

// The table commands on the SQLite page, over a fresh copy of a small shop database for every test.
class TableCommands : public ::testing::Test {
protected:
    // The config file is written before AgentProcess is constructed, so it already exists when the
    // agent starts.
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempFolder>();
        writeFile(root() / "tessix.config", credentials("tessix_user1", encryptX(kPassword)));
        s_agent = std::make_unique<AgentProcess>(root());
    }
    // The agent is stopped before its folder is deleted.
    static void TearDownTestSuite() {
        s_agent.reset();
        s_folder.reset();
    }
    void SetUp() override { resetShop(); }
    // Only the export test writes web.config. Removing it keeps its export aliases out of the
    // tests that run after it.
    void TearDown() override { std::filesystem::remove(root() / "web.config"); }

    static void resetShop() {
        // The old file is deleted first so that kShop's CREATE statements meet an empty database
        // rather than the previous test's tables.
        std::filesystem::remove(shop());
        execSqliteFile(shop(), kShop);
    }
    static const std::filesystem::path& root() { return s_folder->path(); }
    static std::filesystem::path shop() { return root() / "shop.db"; }
    // Builds a fresh client on the agent's port for each call. No connection is kept between
    // requests.
    static AgentClient agent() {
        return AgentClient(s_agent->port(), "tessix_user1", kPassword, "Data Source=./shop.db");
    }
    // The reply to a script after the standard header: empty when every statement ran.
    static std::string run(const std::string& sql, const std::string& mode = "exec_sql") {
        std::string text = agent().post(mode, fields({{"sql", sql}})).text;
        // The header ends at the first "<br>\r\n", and 6 is that marker's length. A reply without
        // the marker is returned whole.
        std::size_t br = text.find("<br>\r\n");
        return br == std::string::npos ? text : text.substr(br + 6);
    }
    // The rows of a query read straight from the file, cells joined by "|", rows by "; ".
    static std::string rows(const std::string& sql) {
        sqlite3* db = nullptr;
        // Opens a separate connection on each call, so the checks read what the agent wrote to the
        // file, not state held by the agent.
        sqlite3_open(shop().c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        std::string text;
        // When the prepare fails, the error text becomes the result and statement stays null, so
        // the loop below never steps.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            text = std::string("prepare failed: ") + sqlite3_errmsg(db);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            if (!text.empty())
                text += "; ";
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* cell = sqlite3_column_text(statement, i);
                // The first cell gets no separator, and a SQL NULL prints as the word NULL. For
                // example, a row with id 2 and a NULL score ends in "...|NULL".
                text += (i ? "|" : "") + (cell ? std::string(reinterpret_cast<const char*>(cell)) : "NULL");
            }
        }
        // sqlite3_finalize takes a null statement without harm, so the failed-prepare path needs
        // no special case.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return text;
    }
    // A table's columns as name|type|notnull|default|key position.
    static std::string columns(const std::string& table) {
        // Single quotes in the name are doubled so that a name such as it's stays inside the
        // string literal. notnull is quoted because it is a keyword in SQLite.
        return rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" +
                    replaceAll(table, "'", "''") + "')");
    }
    // Each foreign key is printed as referenced table|local column|referenced column|ON DELETE
    // action.
    static std::string foreignKeys(const std::string& table) {
        return rows("SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('" +
                    replaceAll(table, "'", "''") + "')");
    }

    // Static, so every test in the suite shares one folder and one agent process.
    static std::unique_ptr<TempFolder> s_folder;
    static std::unique_ptr<AgentProcess> s_agent;
};

std::unique_ptr<TempFolder> TableCommands::s_folder;
std::unique_ptr<AgentProcess> TableCommands::s_agent;

// Shows the customers table as kShop makes it. dflt_value keeps the default's SQL text, quotes
// included.
const char* const kCustomerColumns =
    "id|INTEGER|0|NULL|1; name|VARCHAR(20)|0|NULL|0; city|TEXT|0|'Oslo'|0; score|INT|0|NULL|0";
// The ids 2 and 3 show Oslo because city was left out when they were inserted.
const char* const kCustomerRows = "1|Ann|Bergen|5; 2|Bob|Oslo|NULL; 3|Cid|Oslo|5";

TEST_F(TableCommands, ARebuildKeepsRowsIndexesTriggersViewsAndForeignKeys) {
    // Changing a column's type goes through a full table rebuild, which is why this test checks
    // everything else the table had.
    ASSERT_EQ(run("tessix change_column_type customers|score|varchar(10) null"), "");
    EXPECT_EQ(
        columns("customers"),
        "id|INTEGER|0|NULL|1; name|VARCHAR(20)|0|NULL|0; city|TEXT|0|'Oslo'|0; score|varchar(10)|0|NULL|0");
    // The rows are copied into the new column type: the numbers are text now.
    EXPECT_EQ(rows("SELECT id, name, city, score, typeof(score) FROM customers ORDER BY id"),
              "1|Ann|Bergen|5|text; 2|Bob|Oslo|NULL|null; 3|Cid|Oslo|5|text");
    // Dropping the old table ran no foreign-key action on the orders that point at it.
    EXPECT_EQ(rows("SELECT count(*) FROM orders"), "3");
    // The index and the trigger exist again on the rebuilt table, and no helper table with a
    // tessix prefix is left behind (next line).
    EXPECT_EQ(rows("SELECT type, name FROM sqlite_master WHERE tbl_name = 'customers' ORDER BY name"),
              "table|customers; trigger|customers_audit; index|customers_by_name");
    EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE name LIKE 'tessix%'"), "");

    // "--new command" followed by a newline separates the statements of one script. The insert
    // fires the recreated trigger, and deleting id 1 cascades to orders 10 and 11, so only order
    // 12 remains.
    ASSERT_EQ(run("insert into customers (id, name) values (4, 'Dan')--new command\n"
                  "delete from customers where id = 1"),
              "");
    EXPECT_EQ(rows("SELECT what FROM audit"), "new Dan");
    EXPECT_EQ(rows("SELECT id FROM orders ORDER BY id"), "12");

    // The referencing table rebuilt in turn keeps its foreign key, its action, and the view over it; the
    // request's later statements run with foreign keys on again.
    EXPECT_EQ(run("tessix set_default orders|amount|5--new command\ninsert into orders values (20, 99, 1)"),
              "error: FOREIGN KEY constraint failed\r\n\r\nsql=insert into orders values (20, 99, 1)");
    EXPECT_EQ(foreignKeys("orders"), "customers|customer|id|CASCADE");
    EXPECT_EQ(columns("orders"), "id|INTEGER|0|NULL|1; customer|INT|0|NULL|0; amount|DECIMAL(10,2)|0|5|0");
    EXPECT_EQ(rows("SELECT * FROM big_orders"), "12|40");
    // Deleting customer 3 cascades to order 12 and leaves 0 orders. This proves the ON DELETE
    // CASCADE survived the rebuild of orders.
    ASSERT_EQ(run("delete from customers where id = 3"), "");
    EXPECT_EQ(rows("SELECT count(*) FROM orders"), "0");
}

TEST_F(TableCommands, ARebuiltAutoincrementTableGivesNoNumberTwice) {
    // Ids 1 to 3 are handed out and then 3 is deleted. The AUTOINCREMENT counter therefore stands
    // at 3 while the highest remaining id is 2.
    ASSERT_EQ(run("create table tickets (id INTEGER PRIMARY KEY AUTOINCREMENT, what TEXT)--new command\n"
                  "insert into tickets (what) values ('a'), ('b'), ('c')--new command\n"
                  "delete from tickets where id = 3"),
              "");
    ASSERT_EQ(run("tessix set_default tickets|what|'new'--new command\ninsert into tickets default values"),
              "");
    // The new row gets id 4 rather than 3, so the rebuild kept the AUTOINCREMENT counter. It also
    // takes the new 'new' default.
    EXPECT_EQ(rows("SELECT id, what FROM tickets ORDER BY id"), "1|a; 2|b; 4|new");
    // The rebuilt CREATE statement quotes every name and puts each column on a line of its own.
    EXPECT_EQ(
        rows("SELECT sql FROM sqlite_master WHERE name = 'tickets'"),
        "CREATE TABLE \"tickets\" (\n  \"id\" INTEGER PRIMARY KEY AUTOINCREMENT,\n  \"what\" TEXT DEFAULT "
        "'new'\n)");
}

TEST_F(TableCommands, ScriptTableListsColumnsKeyDefaultsAndForeignKeys) {
    // In open_sql mode the bracketed name is accepted. Defaults are reported under the constructed
    // name DF_<table>_<column>.
    EXPECT_EQ(
        run("tessix script_table [orders]", "open_sql"),
        "[message]\r\nid INTEGER NOT NULL\r\ncustomer INT NULL\r\namount DECIMAL(10,2) NULL DEFAULT 0\r\n"
        "PRIMARY KEY fields: id\r\n\r\nDEFAULT on column amount DF_orders_amount 0\r\n"
        "FOREIGN KEY (customer) REFERENCES customers(id)\r\n");
    EXPECT_EQ(run("tessix script_table", "open_sql"), "error: usage: tessix script_table table_name");
    EXPECT_EQ(run("tessix script_table nosuch", "open_sql"), "error: table not found: nosuch");
}

TEST_F(TableCommands, EachCommandChangesTheSchemaAsAsked) {
    struct Case {
        std::string script;
        std::string table;
        std::string columns;
        std::string foreignKeys;
    };
    // set_default with an empty text removes the default. (getdate()) is stored as
    // CURRENT_TIMESTAMP, and "int identity" becomes INT while the column stays the key.
    // set_primary_key orders key positions as listed: n is 1 and col "q" is 2, and both become NOT
    // NULL. A foreign key created without an action reports NO ACTION.
    const std::vector<Case> cases = {
        {"tessix set_default customers|city|'Rome'", "customers",
         "id|INTEGER|0|NULL|1; name|VARCHAR(20)|0|NULL|0; city|TEXT|0|'Rome'|0; score|INT|0|NULL|0", ""},
        {"tessix set_default customers|city|", "customers",
         "id|INTEGER|0|NULL|1; name|VARCHAR(20)|0|NULL|0; city|TEXT|0|NULL|0; score|INT|0|NULL|0", ""},
        {"tessix set_default [customers]|[score]|(getdate())", "customers",
         "id|INTEGER|0|NULL|1; name|VARCHAR(20)|0|NULL|0; city|TEXT|0|'Oslo'|0; "
         "score|INT|0|CURRENT_TIMESTAMP|0",
         ""},
        {"tessix rename_column customers|city|town", "customers",
         "id|INTEGER|0|NULL|1; name|VARCHAR(20)|0|NULL|0; town|TEXT|0|'Oslo'|0; score|INT|0|NULL|0", ""},
        {"tessix change_column_type customers|name|nvarchar(40) not null", "customers",
         "id|INTEGER|0|NULL|1; name|nvarchar(40)|1|NULL|0; city|TEXT|0|'Oslo'|0; score|INT|0|NULL|0", ""},
        {"tessix change_column_type customers|id|int identity not null", "customers",
         "id|INT|1|NULL|1; name|VARCHAR(20)|0|NULL|0; city|TEXT|0|'Oslo'|0; score|INT|0|NULL|0", ""},
        {"tessix set_primary_key it's|n, [col \"q\"]", "it's", "col \"q\"|TEXT|1|'x'|2; n|INT|1|NULL|1", ""},
        {"tessix rename_table [customers]|clients", "clients", kCustomerColumns, ""},
        {"tessix create_foreign_key it's|n|customers|id", "it's", "col \"q\"|TEXT|0|'x'|0; n|INT|0|NULL|0",
         "customers|n|id|NO ACTION"},
        {"tessix rename_table v1.2]|v1.3]", "v1.3]", "x|INT|0|NULL|0", ""},
    };
    for (const Case& c : cases) {
        // Every case starts from kShop, so no case depends on the one before it.
        resetShop();
        EXPECT_EQ(run(c.script), "") << c.script;
        EXPECT_EQ(columns(c.table), c.columns) << c.script;
        EXPECT_EQ(foreignKeys(c.table), c.foreignKeys) << c.script;
    }
    // The rows stay with the renamed table, and the foreign key of the orders follows it.
    EXPECT_EQ(rows("SELECT count(*) FROM \"it's\""), "1");
    resetShop();
    // Renaming customers also points the orders' foreign key at the new name, and the rows move
    // with the table.
    ASSERT_EQ(run("tessix rename_table customers|clients"), "");
    EXPECT_EQ(rows("SELECT id, name, city, score FROM clients"), kCustomerRows);
    EXPECT_EQ(foreignKeys("orders"), "clients|customer|id|CASCADE");
}

TEST_F(TableCommands, SetTablePrimaryKeyModeCreatesAndDropsTheKey) {
    ASSERT_EQ(run("create table people (id INT, name TEXT)--new command\n"
                  "insert into people values (1, 'Ann'), (1, 'Bob')"),
              "");
    const std::string columnsBefore = "id|INT|0|NULL|0; name|TEXT|0|NULL|0";
    // Passes the key through the form fields tableName and primarykey, not a script. The brackets
    // and the blanks around " id " are accepted.
    AgentReply created =
        agent().post("set_table_primarykey", fields({{"tableName", "[people]"}, {"primarykey", " id "}}));
    // The two share an id: the key cannot be made, and nothing changed.
    EXPECT_TRUE(startsWith(created.text, "error: UNIQUE constraint failed: tessix_rebuild_people.id"))
        << created.text;
    EXPECT_EQ(columns("people"), columnsBefore);

    // With the ids made unique, the same key can now be created.
    ASSERT_EQ(run("update people set id = 2 where name = 'Bob'"), "");
    created = agent().post("set_table_primarykey", fields({{"tableName", "people"}, {"primarykey", "id"}}));
    EXPECT_EQ(created.text.find("error"), std::string::npos) << created.text;
    EXPECT_EQ(columns("people"), "id|INT|1|NULL|1; name|TEXT|0|NULL|0");
    // The field name is given as TABLENAME here, so field names match without regard to case.
    AgentReply dropped =
        agent().post("set_table_primarykey", fields({{"TABLENAME", "people"}, {"primarykey", ""}}));
    EXPECT_EQ(dropped.text.find("error"), std::string::npos) << dropped.text;
    // After an empty primarykey drops the key, pk is 0 but id keeps its NOT NULL.
    EXPECT_EQ(columns("people"), "id|INT|1|NULL|0; name|TEXT|0|NULL|0");
    EXPECT_EQ(rows("SELECT id, name FROM people ORDER BY id"), "1|Ann; 2|Bob");
    EXPECT_EQ(agent().post("set_table_primarykey", fields({{"primarykey", "id"}})).text,
              "error: set_table_primarykey needs the field tablename");
}

TEST_F(TableCommands, AFailingCommandAnswersAnErrorAndLeavesTheTableAsItWas) {
    // The rebuild's copy step. It is the statement named in the replies when the copied rows break
    // the new key.
    const std::string copy =
        "INSERT INTO \"tessix_rebuild_customers\" (\"id\", \"name\", \"city\", \"score\") SELECT \"id\", "
        "\"name\", \"city\", \"score\" FROM \"customers\"";
    struct Case {
        std::string script;
        std::string reply;
    };
    // The cases cover wrong argument counts, unknown tables and columns, a duplicate name on
    // rename, rows that break the new key, foreign-key checks that fail after the rebuild, the
    // CHECK constraint a rebuild refuses, and a transaction opened earlier in the script.
    const std::vector<Case> cases = {
        {"tessix rename_column customers|city", "error: rename_column needs table|old name|new name"},
        {"tessix set_default customers|city", "error: set_default needs table|column|default text"},
        {"tessix set_default |city|1", "error: set_default needs table|column|default text"},
        {"tessix set_primary_key", "error: set_primary_key needs table|key columns"},
        {"tessix rename_table customers|", "error: rename_table needs old name|new name"},
        {"tessix create_foreign_key customers|score|orders",
         "error: create_foreign_key needs table|column|referenced table|referenced column"},
        {"tessix import_file", "error: import_file needs file name"},
        {"tessix change_column_type customers|nosuch|int", "error: column not found: customers.nosuch"},
        {"tessix rename_column customers|nosuch|x", "error: column not found: customers.nosuch"},
        {"tessix set_primary_key customers|id,nosuch", "error: column not found: customers.nosuch"},
        {"tessix set_default nosuch|city|1", "error: table not found: nosuch"},
        {"tessix rename_column customers|city|name",
         "error: error in table customers after rename: duplicate column name: name\r\n\r\nsql=ALTER TABLE "
         "\"customers\" RENAME COLUMN \"city\" TO "
         "\"name\""},
        {"tessix set_primary_key customers|score",
         "error: NOT NULL constraint failed: tessix_rebuild_customers.score\r\n\r\nsql=" + copy},
        {"tessix set_primary_key customers|city",
         "error: UNIQUE constraint failed: tessix_rebuild_customers.city\r\n\r\nsql=" + copy},
        {"tessix create_foreign_key customers|score|orders|id",
         "error: FOREIGN KEY constraint failed\r\n\r\nsql=PRAGMA foreign_key_check"},
        // The orders refer to the customers' id, which would no longer be a key.
        {"tessix set_primary_key customers|name, city",
         "error: foreign key mismatch - \"orders\" referencing \"customers\"\r\n\r\nsql=PRAGMA "
         "foreign_key_check"},
        {"tessix set_default checked|n|1",
         "error: the table checked has what a rebuild cannot keep (CHECK); change it with SQL statements"},
        {"begin--new command\ntessix set_default customers|city|'x'",
         "error: the table customers cannot be rebuilt inside a transaction the script opened"},
        // A default SQLite does not take fails at the new table's CREATE statement (reply checked below).
        {"tessix set_default customers|city|nosuch(", ""},
    };
    // After each failure the checks below confirm the columns, the rows, the index and trigger and
    // the orders are unchanged, and that no tessix table is left behind.
    for (const Case& c : cases) {
        resetShop();
        std::string reply = run(c.script);
        // An empty expected reply means the error text depends on SQLite, so only its prefix and
        // the failing CREATE TABLE are checked.
        if (c.reply.empty())
            EXPECT_TRUE(startsWith(reply, "error: ") && contains(reply, "\r\n\r\nsql=CREATE TABLE"))
                << c.script << ": " << reply;
        else
            EXPECT_EQ(reply, c.reply) << c.script;
        EXPECT_EQ(columns("customers"), kCustomerColumns) << c.script;
        EXPECT_EQ(rows("SELECT id, name, city, score FROM customers ORDER BY id"), kCustomerRows) << c.script;
        EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE tbl_name = 'customers' AND type <> 'table' "
                       "ORDER BY name"),
                  "customers_audit; customers_by_name")
            << c.script;
        EXPECT_EQ(rows("SELECT count(*) FROM orders"), "3") << c.script;
        EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE name LIKE 'tessix%'"), "") << c.script;
        // Nothing is left locked: another program writes at once.
        sqlite3* other = nullptr;
        sqlite3_open(shop().c_str(), &other);
        // A zero busy timeout makes the insert fail at once, without waiting, if the agent still
        // held a lock on the file.
        sqlite3_busy_timeout(other, 0);
        EXPECT_NO_THROW(execSqlite(other, "INSERT INTO audit VALUES ('other')")) << c.script;
        sqlite3_close(other);
    }
}

TEST_F(TableCommands, QuotesAndBlanksInNamesAreOnlyData) {
    // The quoted default 'it''s' is stored as written, and the new column name keeps its blank and
    // its quotes.
    ASSERT_EQ(run("tessix set_default it's|col \"q\"|'it''s'--new command\n"
                  "tessix rename_column [it's]|col \"q\"|new 'name'"),
              "");
    EXPECT_EQ(columns("it's"), "new 'name'|TEXT|0|'it''s'|0; n|INT|0|NULL|0");
    EXPECT_EQ(rows("SELECT * FROM \"it's\""), "a|1");
    std::string defaults =
        getReplySection(agent().post("open_sql", fields({{"sql", "tessix show_defaults"}})).text, "table1");
    // The constructed default name keeps the blanks and quotes of the table and column names
    // unchanged.
    EXPECT_NE(defaults.find("<td>it's<td>new 'name'<td>DF_it's_new_'name'<td>D<td>'it''s'"),
              std::string::npos)
        << defaults;
}

TEST_F(TableCommands, ShowDefaultsListsEveryDeclaredDefault) {
    // open_sql replies begin with a [table1] section holding an HTML table. Its header row lists
    // each column as name:type.
    std::string reply = run("tessix show_defaults", "open_sql");
    ASSERT_TRUE(
        startsWith(reply, "\r\n[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>tablename:"))
        << reply;
    std::string table =
        getReplySection(agent().post("open_sql", fields({{"sql", "tessix show_defaults"}})).text, "table1");
    // The rows are numbered from 1 and list exactly the three declared defaults in kShop, one per
    // table. The table named checked declares none.
    EXPECT_NE(table.find("<tr><td>1<td>customers<td>city<td>DF_customers_city<td>D<td>'Oslo'"
                         "<tr><td>2<td>it's<td>col \"q\"<td>DF_it's_col_\"q\"<td>D<td>'x'"
                         "<tr><td>3<td>orders<td>amount<td>DF_orders_amount<td>D<td>0</table>"),
              std::string::npos)
        << table;
}

TEST_F(TableCommands, ImportFileRunsTheStatementsOfAFileOfTheAgentFolder) {
    // Statements are split at line ends, both \n and \r\n. The semicolon inside the third string
    // literal does not split the statement.
    writeFile(root() / "import.sql", "INSERT INTO audit VALUES ('one')\nINSERT INTO audit VALUES ('two')\r\n"
                                     "INSERT INTO audit VALUES ('three; INSERT INTO')");
    EXPECT_EQ(run("tessix import_file import.sql"), "");
    EXPECT_EQ(rows("SELECT what FROM audit"), "one; two; three; INSERT INTO");

    // A file may hold commands, but not import itself without end.
    writeFile(root() / "self.sql", "tessix import_file self.sql");
    // A file that imports itself stops at a nesting depth of 16 with an error instead of
    // recursing.
    EXPECT_EQ(run("tessix import_file self.sql"),
              "error: import_file nests more than 16 files deep: self.sql");

    TempFolder outside;
    writeFile(outside.path() / "x.sql", "INSERT INTO audit VALUES ('outside')");
    const std::string upAndOut = "../" + outside.path().filename().string() + "/x.sql";
    // The relative path really reaches a file, so the "not found" reply below comes from the
    // folder rule, not from a missing file.
    ASSERT_TRUE(std::filesystem::exists(root() / upAndOut));
    // A relative path leading up out of the agent folder, an absolute path, and a missing file all
    // get the same "file not found" reply.
    for (const std::string& name : {upAndOut, (outside.path() / "x.sql").string(), std::string("nosuch.sql")})
        EXPECT_EQ(run("tessix import_file " + name), "error: file not found: " + name);
    EXPECT_EQ(rows("SELECT count(*) FROM audit WHERE what = 'outside'"), "0");
}

TEST_F(TableCommands, ExportDatabaseWritesEveryTableToAFileOfTheAgentFolder) {
    std::string reply = getReplySection(run("tessix export_database local", "open_sql"), "table1");
    const std::string prefix = "<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>computed:String<tr><td>1<td>"
                               "exported ok. fn=shop_";
    ASSERT_TRUE(startsWith(reply, prefix) && endsWith(reply, ".db_bak</table>")) << reply;
    // The name starts 5 characters before the end of prefix, where "shop_" begins. Its length
    // drops the 8 characters of the trailing "</table>".
    std::string name = reply.substr(prefix.size() - 5, reply.size() - prefix.size() + 5 - 8);
    // Only the length of the varying name is checked, against a sample of the same shape.
    EXPECT_EQ(name.size(), std::string("shop_2026-01-02 03_04_05_678.db_bak").size()) << name;
    std::string text = readWhole(root() / name);
    ASSERT_TRUE(startsWith(text, "[export start date/time]\r\n")) << text;
    // substr(49) skips the 26-character header line and the 23 characters after it, which hold the
    // start stamp. Tables are listed in name order. Integer columns export as bigint:8 and TEXT as
    // length 2147483647, and the NULL score becomes an empty cell.
    EXPECT_EQ(
        text.substr(49),
        "\r\n\r\n[list of tables]\r\naudit\r\nchecked\r\ncustomers\r\nit's\r\norders\r\nv1.2]\r\n\r\n\r\n"
        "[audit]\r\nwhat:TEXT:2147483647\r\n\r\n"
        "[checked]\r\nn:bigint:8\r\n\r\n"
        "[customers]\r\nid:bigint:8\tname:VARCHAR:20\tcity:TEXT:2147483647\tscore:bigint:8\r\n"
        "1\tAnn\tBergen\t5\r\n2\tBob\tOslo\t\r\n3\tCid\tOslo\t5\r\n\r\n"
        "[it's]\r\ncol \"q\":TEXT:2147483647\tn:bigint:8\r\na\t1\r\n\r\n"
        "[orders]\r\nid:bigint:8\tcustomer:bigint:8\tamount:DECIMAL:10\r\n10\t1\t12."
        "5\r\n11\t1\t3\r\n12\t3\t40\r\n\r\n"
        "[v1.2]]\r\nx:bigint:8\r\n\r\n");

    // Maps the alias nightly to a subfolder of the agent folder and the alias out to a folder
    // above it.
    writeFile(root() / "web.config",
              "<?xml version=\"1.0\"?>\n<configuration><appSettings><add key=\"export_aliases\" "
              "value=\"nightly=exports/nightly; out=../elsewhere\"/></appSettings></configuration>");
    reply = getReplySection(run("tessix export_database nightly", "open_sql"), "table1");
    // An alias export is named database_ rather than after the database file, and the alias folder
    // is created if needed.
    EXPECT_NE(reply.find("exported ok. fn=exports/nightly/database_"), std::string::npos) << reply;
    EXPECT_FALSE(std::filesystem::is_empty(root() / "exports/nightly"));

    // An alias that leads out of the agent folder is refused, and the folder is not created.
    EXPECT_EQ(run("tessix export_database out"),
              "error: the folder of export alias out lies outside the agent folder");
    EXPECT_FALSE(std::filesystem::exists(root().parent_path() / "elsewhere"));
    EXPECT_EQ(run("tessix export_database m6"), "error: unknown export alias m6");
    EXPECT_EQ(run("tessix export_database"), "error: usage: tessix export_database <export_alias>, e.g. m6");
}

} // namespace
} // namespace tessix::test

/*
 * Tests how the SQLite provider types and returns data. It checks the type names reported for
 * declared types, and how each result set is typed and loaded into a ClientTable through
 * htmlTdTable. It checks how an expression column is typed from all its rows, how date texts are
 * normalised, and which Data Source values sqliteDatabaseFile accepts. The loading test builds one
 * table per case with the raw sqlite3 API, then reads each one back through SqliteConnection. It
 * compares the reported schema item, "name:type:size", and what each loaded cell holds. A column
 * keeps its declared type only when every stored value fits that type, and falls back to TEXT
 * otherwise.
 */
#include "agent/agent_process.h"
#include "agent/providers/sqlite/data_folders.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "agent/providers/sqlite/sqlite_page.h"
#include "agent/providers/sqlite/sqlite_types.h"
#include "table/client_table.h"
#include "table/value_text.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessix {
namespace {

TEST(SqliteTypes, SchemaNamesOfDeclaredTypes) {
    struct Case {
        std::string declared;
        std::string reported;
    };
    // Some names are kept as written without their size, such as VARCHAR and nvarchar. Others are
    // reported by affinity class: DOUBLE as REAL, UNSIGNED BIG INT as INTEGER, CLOB as TEXT and
    // JSON as NUMERIC. TIMESTAMP is reported as datetime.
    const std::vector<Case> cases = {
        {"VARCHAR(50)", "VARCHAR"}, {"nvarchar", "nvarchar"}, {"DECIMAL(10, 2)", "DECIMAL"},
        {"INTEGER", "INTEGER"},     {"DOUBLE", "REAL"},       {"UNSIGNED BIG INT", "INTEGER"},
        {"CLOB", "TEXT"},           {"JSON", "NUMERIC"},      {"TIMESTAMP", "datetime"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportedTypeName(parseDeclaredType(c.declared)), c.reported) << c.declared;
}

// What a loaded cell holds, as "kind:text".
std::string describe(const Value& value) {
    // std::visit needs one overload for each alternative of Value. Dates are printed to whole
    // seconds, so a stored ".5" fraction does not show.
    struct Describer {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(std::int32_t v) const { return "int:" + std::to_string(v); }
        std::string operator()(std::int64_t v) const { return "bigint:" + std::to_string(v); }
        std::string operator()(bool v) const { return v ? "bool:true" : "bool:false"; }
        std::string operator()(double v) const { return "float:" + numberText(v); }
        std::string operator()(const Decimal& v) const { return "decimal:" + numberText(v); }
        std::string operator()(const DateTimeCell& v) const {
            return "date:" + formatDateTime(v.days, "yyyy-mm-dd hh:nn:ss");
        }
        std::string operator()(const std::string& v) const { return "text:" + v; }
    };
    return std::visit(Describer{}, value);
}

// Every result set of the SQLite page loads into the client's table and shows what the file holds.
TEST(SqliteTypes, ResultSetsLoadIntoTheClientTableAsStored) {
    struct Case {
        std::string declared;
        std::string values; // SQL literals of the rows, in order
        std::string schema;
        std::vector<std::string> loaded;
    };
    // A value that breaks the declared type moves the column to TEXT with size 2147483647, as with
    // 1.5 under INTEGER or 2 under BOOLEAN. With no declared type, integers and reals give REAL,
    // unless an integer such as 9007199254740993 cannot be held exactly by a double. NULL loads as
    // null in a bigint column but as empty text in a TEXT column. VARCHAR(5) keeps size 5 even
    // when a stored text is longer.
    const std::vector<Case> cases = {
        {"INTEGER", "1, 5000000000, NULL", "v:bigint:8", {"bigint:1", "bigint:5000000000", "null"}},
        {"INT", "-9223372036854775808", "v:bigint:8", {"bigint:-9223372036854775808"}},
        {"INTEGER", "1, 1.5", "v:TEXT:2147483647", {"text:1", "text:1.5"}},
        {"BOOL",
         "'True', 'false', 1, 0",
         "v:boolean:8",
         {"bool:true", "bool:false", "bool:true", "bool:false"}},
        {"BOOLEAN", "1, 2", "v:TEXT:2147483647", {"text:1", "text:2"}},
        {"JSON", "'{\"a\": 1}'", "v:TEXT:2147483647", {"text:{\"a\": 1}"}},
        {"UUID",
         "'123e4567-e89b-12d3-a456-426614174000', NULL",
         "v:TEXT:2147483647",
         {"text:123e4567-e89b-12d3-a456-426614174000", "text:"}},
        {"JSON", "1, 2", "v:bigint:8", {"bigint:1", "bigint:2"}},
        {"", "1, 1.5", "v:REAL:8", {"float:1", "float:1.5"}},
        {"", "1, 'x'", "v:TEXT:2147483647", {"text:1", "text:x"}},
        {"", "1.5, 9007199254740993", "v:TEXT:2147483647", {"text:1.5", "text:9007199254740993"}},
        {"", "NULL", "v:TEXT:2147483647", {"text:"}},
        {"DATETIME",
         "'2024-01-02 03:04:05.5', '2024-02-29'",
         "v:DATETIME:8",
         {"date:2024-01-02 03:04:05", "date:2024-02-29 00:00:00"}},
        {"DATETIME",
         "'2024-01-02 03:04:05', 1709212345",
         "v:TEXT:2147483647",
         {"text:2024-01-02 03:04:05", "text:1709212345"}},
        {"TIMESTAMP", "'yesterday'", "v:TEXT:2147483647", {"text:yesterday"}},
        {"DATE", "'2024-01-02'", "v:DATE:8", {"date:2024-01-02 00:00:00"}},
        {"TIME", "'12:30:00'", "v:TEXT:2147483647", {"text:12:30:00"}},
        {"DECIMAL(10,2)", "1.5, 12", "v:DECIMAL:10", {"decimal:1.5", "decimal:12"}},
        {"DECIMAL(10,2)", "1.5, 'n/a'", "v:TEXT:2147483647", {"text:1.5", "text:n/a"}},
        {"NUMERIC", "0.123456", "v:TEXT:2147483647", {"text:0.123456"}},
        {"DOUBLE", "1e300, 2", "v:REAL:8", {"float:1e+300", "float:2"}},
        {"REAL", "'abc'", "v:TEXT:2147483647", {"text:abc"}},
        {"VARCHAR(5)", "'longer than five', 42", "v:VARCHAR:5", {"text:longer than five", "text:42"}},
        {"BLOB", "x'01', 'a'", "v:BLOB:2147483647", {"text:System.Byte[]", "text:a"}},
    };
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "types.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case gets its own table t0, t1 and so on, and the later query uses the same index.
        std::string table = "t" + std::to_string(i);
        std::string sql = "CREATE TABLE " + table + " (v " + cases[i].declared + "); INSERT INTO " + table +
                          " VALUES (" + replaceAll(cases[i].values, ", ", "), (") + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);

    // The temporary folder is passed as the allowed data folder, so the file inside it may be
    // opened.
    SqliteConnection connection(file, {folder.path()});
    RecordingReporter reporter;
    ClientTable client(reporter);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        auto reader =
            connection.query("select v from t" + std::to_string(i) + " order by rowid", {}, kNoTimeout);
        std::vector<std::vector<CellValue>> rows;
        std::vector<CellValue> cells;
        while (reader->nextRow()) {
            reader->readRow(cells);
            // readRow refills the same cells vector, so each row is copied into rows.
            rows.push_back(cells);
        }
        EXPECT_EQ(schemaItem(reader->columns().at(0)), c.schema) << c.declared << " " << c.values;
        ASSERT_NO_THROW(client.loadReplyTable(htmlTdTable(reader->columns(), rows)))
            << c.declared << " " << c.values;
        std::vector<std::string> loaded;
        for (std::size_t row = 0; row < client.table().rowCount(); ++row)
            loaded.push_back(describe(client.table().value(row, 1)));
        EXPECT_EQ(loaded, c.loaded) << c.declared << " " << c.values;
    }
    // No case should have produced a warning while loading.
    EXPECT_TRUE(reporter.messages().empty());
}

// The type of an expression is decided from every row the page shows, not from the first; the rows read
// ahead for it are read once, and so are those after them.
TEST(SqliteTypes, AnExpressionColumnIsTypedFromAllItsRows) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "e.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Opening and closing creates an empty database file, so the query needs no table.
    sqlite3_close(db);
    SqliteConnection connection(file, {folder.path()});
    // The 3500 rows are integers except row 2999, which gets + 0.5. That is far past the first
    // row, so typing from the first rows alone would say integer.
    auto reader =
        connection.query("with recursive s(n) as (select 1 union all select n + 1 from s where n < 3500) "
                         "select case when n = 2999 then n + 0.5 else n end as v from s",
                         {}, kNoTimeout);
    // The type is known before any row is read, so the reader must read rows ahead to decide it.
    EXPECT_EQ(schemaItem(reader->columns().at(0)), "v:REAL:8");
    std::vector<std::string> texts;
    std::vector<CellValue> cells;
    while (reader->nextRow()) {
        reader->readRow(cells);
        texts.push_back(cells.at(0).text);
    }
    ASSERT_EQ(texts.size(), 3500u);
    // Index 2998 is n = 2999, the only fractional row.
    EXPECT_EQ(texts[2998], "2999.5");
    // Rows past the read-ahead are still printed as whole numbers, without a fraction.
    EXPECT_EQ(texts[3000], "3001");
    EXPECT_EQ(texts.back(), "3500");
    // Rows read ahead are not returned twice, and reading stops after 3500.
    EXPECT_FALSE(reader->nextRow());
}

// The result is always "yyyy-mm-dd hh:nn:ss.fff". A date alone gets midnight, a 'T' separator is
// accepted, missing seconds become 00, and fractions are padded or cut to three digits. A time
// zone offset, another date order or a bare number gives "".
TEST(SqliteTypes, DateTimeTextsAreNormalisedOrLeftAlone) {
    EXPECT_EQ(normalizedDateTime("2024-02-29"), "2024-02-29 00:00:00.000");
    EXPECT_EQ(normalizedDateTime("2024-02-29T13:05"), "2024-02-29 13:05:00.000");
    EXPECT_EQ(normalizedDateTime("2024-02-29 13:05:09.1"), "2024-02-29 13:05:09.100");
    EXPECT_EQ(normalizedDateTime("2024-02-29 13:05:09.123456"), "2024-02-29 13:05:09.123");
    EXPECT_EQ(normalizedDateTime("2024-02-29 13:05:09+02:00"), "");
    EXPECT_EQ(normalizedDateTime("29/02/2024"), "");
    EXPECT_EQ(normalizedDateTime("1709212345"), "");
}

TEST(SqlitePage, DataSourcesStayInsideTheAgentsFolders) {
    test::TempFolder agent;
    test::TempFolder listed;
    test::TempFolder outside;
    const std::filesystem::path root = agent.path();
    // The link sits inside the root but points outside it, so checking only the path would accept
    // "link/x.db".
    std::filesystem::create_directory_symlink(outside.path(), root / "link");
    WebConfig config;
    config.dataFolders = {listed.path().string()};
    // The allowed folders are built from the agent's root and the dataFolders setting.
    const std::vector<std::filesystem::path> folders = sqliteDataFolders(root, config, {});

    struct Case {
        std::string dataSource;
        std::filesystem::path file; // empty: refused
    };
    const std::vector<Case> cases = {
        {"demo.sdf", root / "demo.sdf"},
        {"|DataDirectory|x.db", root / "App_Data/x.db"},
        {"sub/../x.sqlite", root / "sub/../x.sqlite"},
        {(root / "a.db").string(), root / "a.db"},
        {(listed.path() / "x.SQLITE3").string() + ";Persist Security Info=False",
         listed.path() / "x.SQLITE3"},
        {"../x.db", {}},
        {"|DataDirectory|../../x.db", {}},
        {(outside.path() / "x.db").string(), {}},
        {"link/x.db", {}},
        {std::string("x.db\0/../../../x.db", 19), {}},
        {std::string("../x\0.db", 8), {}},
        {"/etc/passwd", {}},
    };
    for (const Case& c : cases) {
        std::string connectionString = "Data Source=" + c.dataSource;
        if (c.file.empty()) {
            try {
                sqliteDatabaseFile(connectionString, root, folders);
                ADD_FAILURE() << "not refused: " << c.dataSource;
            } catch (const Error& error) {
                // A refusal's message must not show the agent's root folder.
                EXPECT_EQ(std::string(error.what()).find(root.string()), std::string::npos) << error.what();
            }
        } else {
            EXPECT_EQ(sqliteDatabaseFile(connectionString, root, folders), c.file) << c.dataSource;
        }
    }
    // A connection string with no Data Source is refused.
    EXPECT_THROW(sqliteDatabaseFile("Initial Catalog=x", root, folders), Error);
}

} // namespace
} // namespace tessix

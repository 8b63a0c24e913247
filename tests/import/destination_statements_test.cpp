/*
 * Tests the statements that change a destination and the questions shown before them.
 * createTableStatement turns each field of an open source Table into a quoted column of the
 * dialect's type. truncateTableStatement empties a table. The question helpers word the
 * confirmations.
 */
#include "import/destination_statements.h"
#include "import/sqlite_runner.h"
#include "util/error_of.h"
#include "util/temp_folder.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::errorOf;

// The source has one field of each of five kinds. The Bcd field's extra numbers come out as
// decimal(32,4).
Table sourceTable() {
    Table table;
    table.open({{"id", FieldKind::Integer},
                {"full name", FieldKind::WideString, 50},
                {"price", FieldKind::Bcd, 0, 32, 4},
                {"born", FieldKind::DateTime},
                {"notes", FieldKind::WideMemo}});
    return table;
}

TEST(DestinationStatements, CreateTableInEachDialect) {
    const Table source = sourceTable();
    // The nvarchar(102) size for the 50-wide field is pinned here as produced. Sqlite maps both
    // text kinds to TEXT.
    EXPECT_EQ(createTableStatement("new table", &source, SqlDialect::SqlServer),
              "create table [new table]( [id] int, [full name] nvarchar(102), [price] decimal(32,4), "
              "[born] datetime, [notes] ntext)");
    const std::string sqlite = createTableStatement("new table", &source, SqlDialect::Sqlite);
    EXPECT_EQ(sqlite,
              "create table \"new table\"( \"id\" INTEGER, \"full name\" TEXT, \"price\" DECIMAL(32,4), "
              "\"born\" DATETIME, \"notes\" TEXT)");
    // SQLite takes its statement as it stands.
    test::TempFolder folder;
    test::SqliteFile database((folder.path() / "d.sqlite").string());
    database.exec(sqlite);
    EXPECT_EQ(database.rows("select count(*) from pragma_table_info('new table')"),
              (std::vector<std::vector<std::string>>{{"5"}}));
}

TEST(DestinationStatements, CreateTableNeedsAnOpenSource) {
    // A null source and a default-constructed, never-opened Table are refused with different
    // errors.
    EXPECT_EQ(errorOf([] { createTableStatement("t", nullptr, SqlDialect::SqlServer); }),
              "empty source dataset");
    const Table closed;
    EXPECT_EQ(errorOf([&] { createTableStatement("t", &closed, SqlDialect::SqlServer); }),
              "Cannot read source dataset information. Dataset is closed");
}

TEST(DestinationStatements, NamesCannotLeaveTheirQuotes) {
    Table source;
    source.open({{"a]b", FieldKind::Integer}});
    // A "]" inside a table or column name is doubled for SqlServer.
    EXPECT_EQ(createTableStatement("t]x", &source, SqlDialect::SqlServer),
              "create table [t]]x]( [a]]b] int)");
    EXPECT_EQ(truncateTableStatement("t\"x", SqlDialect::Sqlite), "delete from \"t\"\"x\"");
}

TEST(DestinationStatements, TruncateAndQuestions) {
    EXPECT_EQ(truncateTableStatement("orders", SqlDialect::SqlServer), "truncate table [orders]");
    // Sqlite has no truncate statement, so the table is emptied with delete.
    EXPECT_EQ(truncateTableStatement("orders", SqlDialect::Sqlite), "delete from \"orders\"");
    // The database and the table are joined with "..". The statement follows after a blank line.
    EXPECT_EQ(
        createTableQuestion("shop", "[orders]", "create table [orders]( [id] int)"),
        "Are you sure you want to create table: shop..[orders]?\r\n\r\ncreate table [orders]( [id] int)");
    EXPECT_EQ(createDestinationKeyQuestion("id", "[orders]"),
              "Are you sure you want to create primary id key on table: [orders]");
    EXPECT_EQ(dropDestinationKeyQuestion("[orders]"),
              "Are you sure you want to drop the primary key for table: [orders]");
    EXPECT_EQ(truncateTableQuestion("shop", "[orders]"),
              "Are you sure you want to truncate destination table: shop..[orders]?");
}

} // namespace
} // namespace tessix

/*
 * Tests readDestinationSchema, which uses the schema cache's objects and primary keys together
 * with a DestinationDatabase. It reports the destination's name, whether it was found, its schema,
 * a row-count text, its key and any alerts. ScriptedDatabase answers only the statements held in
 * its maps and logs every statement it receives. The tests can therefore check which statements
 * ran, and in what order: the row count first, then the schema statement.
 */
#include "import/destination_schema.h"
#include "project/schema_cache.h"
#include "util/error.h"
#include "util/error_of.h"

#include <gtest/gtest.h>
#include <map>

namespace tessix {
namespace {

using Texts = std::vector<std::string>;

// Answers the statements it knows and records every statement it was given.
class ScriptedDatabase : public DestinationDatabase {
public:
    // Keys are the exact statement texts. A statement with no entry in counts yields nullopt, the
    // same as a failed count.
    std::map<std::string, std::int64_t> counts;
    std::map<std::string, std::string> schemas;
    Texts statements;

    std::optional<std::int64_t> count(const std::string& statement) override {
        statements.push_back(statement);
        const auto found = counts.find(statement);
        return found == counts.end() ? std::nullopt : std::optional(found->second);
    }
    std::string schemaLine(const std::string& statement) override {
        statements.push_back(statement);
        const auto found = schemas.find(statement);
        if (found == schemas.end())
            throw Error("Invalid object name");
        return found->second;
    }
};

struct SchemaFixture : ::testing::Test {
    SchemaCache cache;
    ScriptedDatabase database;
    SchemaFixture() {
        // The cache knows orders and notes, but only orders has a primary key, id.
        cache.addObject({"T", "orders"});
        cache.addObject({"T", "notes"});
        cache.addPrimaryKey({"orders", "id"});
        database.counts["select Count(*) count1 from [orders]"] = 12345;
        // This line starts with AutoRowId:int, which the reading removes from the reported schema.
        database.schemas["select f1, f2 from orders where 1=2"] = "AutoRowId:int\tf1:int\tf2:nvarchar:20";
        database.schemas["select * from [notes] where 1=2"] = "text:ntext";
    }
};

TEST_F(SchemaFixture, SelectOfTwoColumns) {
    const DestinationSchemaReading reading =
        readDestinationSchema("select f1, f2 from orders", cache, database, SqlDialect::SqlServer, true);
    // The name comes from the table after "from". The count runs on the bracketed name, and the
    // schema statement is the select text plus "where 1=2".
    EXPECT_EQ(reading.name, "[orders]");
    EXPECT_TRUE(reading.found);
    EXPECT_EQ(reading.schema, "f1:int,f2:nvarchar:20");
    EXPECT_EQ(reading.rowCount, "rows: 12,345");
    EXPECT_EQ(reading.primaryKey, "id");
    EXPECT_TRUE(reading.alerts.empty());
    EXPECT_EQ(database.statements,
              (Texts{"select Count(*) count1 from [orders]", "select f1, f2 from orders where 1=2"}));
}

TEST_F(SchemaFixture, UnknownTableGetsThePlaceholder) {
    // "missing" is absent from the cache, so nothing is asked of the database. The placeholder
    // schema is reported, and with true the alert carries the refresh hint.
    const DestinationSchemaReading reading =
        readDestinationSchema("missing", cache, database, SqlDialect::SqlServer, true);
    EXPECT_FALSE(reading.found);
    EXPECT_EQ(reading.schema, "id:sqlint:4");
    EXPECT_EQ(reading.alerts, Texts{"Table [missing] not found\r\n(refresh schema to retrieve new tables)"});
    EXPECT_TRUE(database.statements.empty());
}

TEST_F(SchemaFixture, FailedCountNoticesAndMissingKey) {
    const DestinationSchemaReading reading =
        readDestinationSchema("[notes]", cache, database, SqlDialect::SqlServer, false);
    EXPECT_EQ(reading.rowCount, "");
    EXPECT_EQ(reading.schema, "text:ntext");
    EXPECT_EQ(reading.alerts,
              (Texts{"Notice: AutoRowId not found", "No primary key found in destination table: [notes]"}));
}

TEST_F(SchemaFixture, RefusedTextRunsNoSchemaStatement) {
    // The refused text still yields the name orders, so the count runs. No schema statement runs,
    // and the schema stays empty.
    const DestinationSchemaReading reading = readDestinationSchema("select f1 from orders where f1=1", cache,
                                                                   database, SqlDialect::SqlServer, true);
    EXPECT_EQ(reading.alerts, Texts{"no \"where\" is needed. \"where 1=2\" is assumed"});
    EXPECT_EQ(reading.schema, "");
    EXPECT_EQ(database.statements, Texts{"select Count(*) count1 from [orders]"});
}

TEST_F(SchemaFixture, FailingSchemaStatementIsThrown) {
    // gone is in the cache but the database does not know it. The Error from schemaLine reaches
    // the caller after the Sqlite-quoted statement was tried.
    cache.addObject({"T", "gone"});
    EXPECT_EQ(
        test::errorOf([&] { readDestinationSchema("gone", cache, database, SqlDialect::Sqlite, true); }),
        "Invalid object name");
    EXPECT_EQ(database.statements.back(), "select * from \"gone\" where 1=2");
}

} // namespace
} // namespace tessix

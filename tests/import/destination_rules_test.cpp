/*
 * Tests the text rules for a destination table. They derive a quoted table name from a bare name
 * or a select, and turn destination text into a schema statement or a refusal message. They also
 * build the row-count statement, drop AutoRowId from a schema line and word the messages. Names
 * are quoted in square brackets for SqlServer and in double quotes for Sqlite. A closing quote
 * character inside a name is doubled, so it cannot end the quoting early.
 */
#include "import/destination_rules.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

struct NameCase {
    const char* text;
    const char* name;
};

// The name comes from the whole text, from the trimmed bracketed text, from the word after "from"
// in a select whatever its case, or from the text before "where". For example "odd]name" becomes
// "[odd]]name]" because the inner bracket is doubled.
TEST(DestinationRules, NameOfTheDestinationText) {
    const NameCase cases[] = {
        {"table", "[table]"},
        {"  [orders]  ", "[orders]"},
        {"select f1, f2 from t1", "[t1]"},
        {"select f1 FROM [my table] WHERE x=1", "[my table]"},
        {"orders where id=1", "[orders]"},
        {"odd]name", "[odd]]name]"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(destinationName(c.text), c.name) << c.text;
    // destinationTableName yields the same table without its brackets.
    EXPECT_EQ(destinationTableName("select a from [t1]"), "t1");
}

struct QueryCase {
    const char* text;
    SqlDialect dialect;
    const char* statement;
    const char* message;
};

TEST(DestinationRules, SchemaStatementOrRefusal) {
    // This one message covers every select that is refused for holding more than columns and one
    // table.
    const char* const kSelectOnly = "only a plain \"select column, ... from table\" can read the destination "
                                    "schema: no \";\", comments, expressions or further clauses";
    // An accepted select keeps its own text and gets " where 1=2" appended. A bare name becomes
    // "select * from" the quoted name. Names such as order_updates and user_selections hold words
    // like "update" and "select" yet are still taken as names. Refusals differ by what is found.
    // Text starting with another verb, or holding UPDATE after ";", gets "illegal expression". A
    // where clause gets its own message, and joins get the start message. Semicolons, comments,
    // further statements, count(*), an empty column list or two tables get kSelectOnly. Non-ASCII
    // identifiers pass.
    const QueryCase cases[] = {
        {"select f1, f2 from t1", SqlDialect::SqlServer, "select f1, f2 from t1 where 1=2", ""},
        {"SELECT [f 1] AS a, t.* FROM dbo.[t1]", SqlDialect::SqlServer,
         "SELECT [f 1] AS a, t.* FROM dbo.[t1] where 1=2", ""},
        {"orders", SqlDialect::SqlServer, "select * from [orders] where 1=2", ""},
        {"orders", SqlDialect::Sqlite, "select * from \"orders\" where 1=2", ""},
        {"order_updates", SqlDialect::SqlServer, "select * from [order_updates] where 1=2", ""},
        {"user_selections", SqlDialect::SqlServer, "select * from [user_selections] where 1=2", ""},
        // A table name cannot leave its quotes, whatever it holds.
        {"x]; drop table y; --", SqlDialect::SqlServer, "select * from [x]]; drop table y; --] where 1=2",
         ""},
        {"a\"b", SqlDialect::Sqlite, "select * from \"a\"\"b\" where 1=2", ""},
        {"delete from t1", SqlDialect::SqlServer, "", "illegal expression"},
        {"select * from t1; UPDATE t2 set a=1", SqlDialect::SqlServer, "", "illegal expression"},
        {"select f1 from t1 where f1 > 0", SqlDialect::SqlServer, "",
         "no \"where\" is needed. \"where 1=2\" is assumed"},
        {"t1 join (select 1) x", SqlDialect::SqlServer, "",
         "expression must start with \"select \", or just the table name"},
        {"select f1 from t1; drop table t1", SqlDialect::SqlServer, "", kSelectOnly},
        {"select f1 from t1 -- note", SqlDialect::SqlServer, "", kSelectOnly},
        {"select f1 /* x */ from t1", SqlDialect::SqlServer, "", kSelectOnly},
        {"select f1 from t1 exec('drop table t2') select 1 from t1", SqlDialect::SqlServer, "", kSelectOnly},
        {"select count(*) from t1", SqlDialect::SqlServer, "", kSelectOnly},
        {"select from t1", SqlDialect::SqlServer, "", kSelectOnly},
        {"select prénom, âge from élèves", SqlDialect::Sqlite, "select prénom, âge from élèves where 1=2",
         ""},
        {"select f1 from t1, t2", SqlDialect::SqlServer, "", kSelectOnly},
    };
    // Each result fills either statement or message, and the other stays empty.
    for (const QueryCase& c : cases) {
        const DestinationQuery query = destinationSchemaQuery(c.text, c.dialect);
        EXPECT_EQ(query.statement, c.statement) << c.text;
        EXPECT_EQ(query.message, c.message) << c.text;
    }
}

TEST(DestinationRules, RowCountStatementQuotesTheTable) {
    // The count column is aliased count1.
    EXPECT_EQ(destinationRowCountStatement("my table", SqlDialect::SqlServer),
              "select Count(*) count1 from [my table]");
    EXPECT_EQ(destinationRowCountStatement("t", SqlDialect::Sqlite), "select Count(*) count1 from \"t\"");
}

struct SchemaCase {
    const char* line;
    const char* schema;
    std::vector<std::string> notices;
};

TEST(DestinationRules, SchemaLineLosesAutoRowId) {
    // Only an int AutoRowId is dropped, wherever it stands in the line. The remaining fields are
    // joined with commas instead of tabs. A missing AutoRowId, or one of type bigint, is kept and
    // gives a notice.
    const SchemaCase cases[] = {
        {"AutoRowId:int\tid:int\tname:nvarchar:50", "id:int,name:nvarchar:50", {}},
        {"id:int\tAutoRowId:int", "id:int", {}},
        {"id:int\tname:nvarchar:50", "id:int,name:nvarchar:50", {"Notice: AutoRowId not found"}},
        {"AutoRowId:bigint\tid:int",
         "AutoRowId:bigint,id:int",
         {"Notice: AutoRowId could not be deleted from schema"}},
    };
    for (const SchemaCase& c : cases) {
        const DestinationSchema schema = destinationSchemaOfLine(c.line);
        EXPECT_EQ(schema.schema, c.schema) << c.line;
        EXPECT_EQ(schema.notices, c.notices) << c.line;
    }
}

TEST(DestinationRules, Messages) {
    // The refresh hint follows after CRLF only when the second argument is true.
    EXPECT_EQ(tableNotFoundMessage("[t1]", true),
              "Table [t1] not found\r\n(refresh schema to retrieve new tables)");
    EXPECT_EQ(tableNotFoundMessage("[t1]", false), "Table [t1] not found");
    // Thousands are grouped with commas, for example 1234567 becomes "1,234,567". A number under
    // 1000 has no separator.
    EXPECT_EQ(rowCountText(1234567), "rows: 1,234,567");
    EXPECT_EQ(rowCountText(12), "rows: 12");
    EXPECT_EQ(noPrimaryKeyMessage("[t1]"), "No primary key found in destination table: [t1]");
}

} // namespace
} // namespace tessix

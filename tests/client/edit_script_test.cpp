/*
 * Checks EditScript's bookkeeping without any agent: how the primary key text becomes column
 * names, how the table name and the agent settings combine into an EditTarget, and how the
 * executed flags follow markExecuted, setSucceeded and setLines.
 */
#include "client/edit_script.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

TEST(EditScript, KeyColumnsAreTrimmedAndEmptyNamesDropped) {
    EditScript script;
    // The text " Id , ,Line " splits on commas into " Id ", " " and "Line ". Trimming gives "Id",
    // "" and "Line", and the empty middle name is dropped. That leaves two columns, while
    // primaryKeyText still returns the raw text.
    script.setPrimaryKey(" Id , ,Line ");
    EXPECT_EQ(script.primaryKeyText(), " Id , ,Line ");
    EXPECT_EQ(script.primaryKey(), (std::vector<std::string>{"Id", "Line"}));
    // An empty key text yields no columns at all, not one empty name.
    script.setPrimaryKey("");
    EXPECT_TRUE(script.primaryKey().empty());
}

TEST(EditScript, TheTargetNamesTheTableWithoutBracketsInTheDialectOfItsPage) {
    struct Case {
        std::string tableName, url, connectionString;
        std::string expectedTable;
        SqlDialect dialect;
        bool phpAgent;
    };
    // The first case is a spaced, bracketed name on an .aspx url. The second is "<auto>" with a
    // file path as its data source, expected as SQLite. The third is a schema-qualified, bracketed
    // name on a .php url, and it is the only case expected to set phpAgent.
    const Case cases[] = {
        {" [Order Lines] ", "http://h/Tessix.aspx", "Data Source=srv;Initial Catalog=Sales", "Order Lines",
         SqlDialect::SqlServer, false},
        {"Items", "<auto>", "Data Source=/data/shop.db", "Items", SqlDialect::Sqlite, false},
        {"[dbo].[T]", "http://h/tessix.php", "Data Source=srv", "dbo.T", SqlDialect::SqlServer, true},
    };
    for (const Case& c : cases) {
        EditScript script;
        script.setTableName(c.tableName);
        script.setPrimaryKey("Id");
        script.insertPrimaryKey = false;
        AgentConnectionSettings settings;
        settings.mssqlApplicationUrl = c.url;
        settings.mssqlConnectionString = c.connectionString;
        const EditTarget target = script.target(settings);
        // The stripped name is wrapped once more, so "[dbo].[T]" becomes "dbo.T" in the target and
        // "[dbo.T]" here.
        EXPECT_EQ(script.bracketedTableName(), "[" + c.expectedTable + "]") << c.tableName;
        EXPECT_EQ(target.tableName, c.expectedTable) << c.tableName;
        EXPECT_EQ(target.dialect, c.dialect) << c.connectionString;
        EXPECT_EQ(target.phpAgent, c.phpAgent) << c.url;
        EXPECT_EQ(target.primaryKey, std::vector<std::string>{"Id"});
        EXPECT_FALSE(target.insertPrimaryKey);
    }
}

TEST(EditScript, ANewScriptIsNotExecutedUntilEveryChunkWentThrough) {
    EditScript script;
    script.setLines({"update t set a = 1 where Id = 1"});
    EXPECT_FALSE(script.executed());
    // executed turns true after markExecuted whether or not the run succeeded; executedCompletely
    // also needs setSucceeded(true).
    script.markExecuted();
    script.setSucceeded(false);
    EXPECT_TRUE(script.executed());
    EXPECT_FALSE(script.executedCompletely());
    script.setSucceeded(true);
    EXPECT_TRUE(script.executedCompletely());
    // Setting new lines clears both flags again.
    script.setLines({"delete from t where Id = 2"});
    EXPECT_FALSE(script.executed()) << "a script shown again starts unexecuted";
    EXPECT_FALSE(script.executedCompletely());
}

} // namespace
} // namespace tessix

// The connection dialogs' direct database source over this machine's databases, opened in this process
// with the agent's code from a real local agent folder and real SQLite files.

#include "client/local_agent_fixture.h"
#include "local_databases/in_process_local_databases.h"
#include "util/reporter.h"
#include "util/temp_folder.h"
#include "workspace/dialogs/database_source.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessix {
namespace {

// Makes a SQLite database file holding one table.
void createDatabase(const std::string& file) {
    sqlite3* db = nullptr;
    // A fatal assertion inside a void helper only returns from that helper, and the calling test
    // goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "create table t (id integer)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// inSettings names a file in the settings folder of the agent site that LocalAgentSuite provides,
// where these tests put their databases.
class DirectDatabaseSourceTest : public test::LocalAgentSuite<DirectDatabaseSourceTest> {
protected:
    std::string inSettings(const std::string& name) const {
        return (site().settingsFolder() / name).string();
    }

    InProcessLocalDatabases databases;
    RecordingReporter reporter;
    // The server list is given unsorted, and servers must return it in that same order.
    DirectDatabaseSource source{databases, reporter, {"srv-b", "srv-a"}};
};

TEST_F(DirectDatabaseSourceTest, ADatabaseFileIsListedByItsNameAndConnects) {
    struct Case {
        const char* file;
        const char* name;
    };
    // Odd names too: spaces, a letter outside ASCII, a dot in the stem.
    const Case cases[] = {{"sales.db", "sales"}, {"my shop ü.sqlite", "my shop ü"}, {"v1.2.sqlite3", "v1.2"}};
    for (const Case& c : cases) {
        const std::string file = inSettings(c.file);
        createDatabase(file);
        // A database is listed by its file name without the last extension, so v1.2.sqlite3 is
        // listed as v1.2.
        EXPECT_EQ(source.databases("Data Source=" + file), std::vector<std::string>{c.name}) << c.file;
        EXPECT_TRUE(source.test("Data Source=" + file)) << c.file;
    }
    EXPECT_TRUE(reporter.messages().empty());
    EXPECT_FALSE(source.throughAgent());
    EXPECT_EQ(source.servers(), (std::vector<std::string>{"srv-b", "srv-a"}));
}

TEST_F(DirectDatabaseSourceTest, AFailureIsShownAndAnswersEmptyOrFalse) {
    test::TempFolder elsewhere;
    const std::string outside = (elsewhere.path() / "other.db").string();
    createDatabase(outside);
    struct Case {
        std::string file;
        const char* errorPart;
    };
    // Both a file outside the agent's folders and a missing file inside them must fail.
    const Case cases[] = {
        {outside, "lies outside the folders of this agent"},
        {inSettings("missing.db"), "missing.db"},
    };
    for (const Case& c : cases) {
        RecordingReporter shown;
        DirectDatabaseSource failing(databases, shown, {});
        EXPECT_TRUE(failing.databases("Data Source=" + c.file).empty()) << c.file;
        EXPECT_FALSE(failing.test("Data Source=" + c.file)) << c.file;
        const std::vector<std::string> errors = shown.texts(RecordingReporter::Kind::Error);
        // Each of the two calls reports its own error, and both carry the same text.
        ASSERT_EQ(errors.size(), 2u) << c.file;
        EXPECT_NE(errors[0].find(c.errorPart), std::string::npos) << errors[0];
        EXPECT_EQ(errors[1], errors[0]);
        EXPECT_EQ(shown.messages().size(), 2u);
    }
    // Testing a missing file must not create it, as opening a SQLite file does by default.
    EXPECT_FALSE(std::filesystem::exists(inSettings("missing.db")));
}

} // namespace
} // namespace tessix

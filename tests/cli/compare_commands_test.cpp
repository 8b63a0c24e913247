/*
 * Tests tessix-cli's compare command on two kinds of input: DDL script files built from
 * OBJECT/TYPE/OWNER blocks, and two demo SQLite databases behind a shared local agent. The output
 * is one tab-separated line per object giving its status, type and name. The exit status is
 * kExitDifferent when anything differs and kExitSuccess when nothing does. --script writes the
 * statements that bring the chosen side to the other one, leaving drops as comments, and --dialect
 * picks how names are quoted. The database tests refresh both projects, apply the script to Right
 * through exec, and then compare again.
 */
#include "cli/cli_runner.h"
#include "cli/exit_status.h"
#include "client/local_agent_fixture.h"
#include "demo/demo_database.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::CliResult;
using test::runCli;

// One object in the DDL file layout: a line of 60 plus signs, the OBJECT/TYPE/OWNER header, a line
// of 60 equals signs, then the text and a blank line, all with CRLF.
std::string block(const std::string& name, const std::string& type, const std::string& text) {
    return std::string(60, '+') + "\r\nOBJECT: " + name + " TYPE: " + type + " OWNER: dbo\r\n" +
           std::string(60, '=') + "\r\n" + text + "\r\n\r\n";
}

class CompareFiles : public ::testing::Test {
protected:
    // Left holds Orders with an extra Note column, a view v and a view Same. Right holds ORDERS,
    // same (whose SQL is upper-case) and a procedure p. By default, names and texts that differ
    // only in case still pair up.
    CompareFiles() {
        m_left =
            m_folder.write("left.sql", block("Orders", "Table", "Id int NOT NULL\r\nNote nvarchar(9) NULL") +
                                           block("v", "View", "create view v as select 1") +
                                           block("Same", "View", "create view Same as select 1"));
        m_right =
            m_folder.write("right.sql", block("ORDERS", "Table", "Id int NOT NULL") +
                                            block("same", "View", "CREATE VIEW Same AS SELECT 1") +
                                            block("p", "Stored Procedure", "create procedure p as select 1"));
    }
    test::TempFolder m_folder;
    std::string m_left, m_right;
};

TEST_F(CompareFiles, DifferencesArePrintedInTreeOrderWithStatusThree) {
    const CliResult result = runCli({"compare", m_left, m_right});
    EXPECT_EQ(result.status, kExitDifferent) << result.err;
    // Without --all, identical objects are left out. The lines come as the procedure, then the
    // views, then the table, and Orders is named as on the left.
    EXPECT_EQ(result.out, "right only\tStored Procedure\tp\nleft only\tView\tv\nmodified\tTable\tOrders\n");
    EXPECT_EQ(result.err, "");

    const CliResult all = runCli({"compare", "--all", m_left, m_right});
    EXPECT_EQ(all.out, "right only\tStored Procedure\tp\nidentical\tView\tSame\nleft "
                       "only\tView\tv\nmodified\tTable\tOrders\n");

    // With --case-sensitive, the upper-case text of Same makes it count as modified.
    const CliResult caseSensitive = runCli({"compare", "--case-sensitive", m_left, m_right});
    EXPECT_NE(caseSensitive.out.find("modified\tView\tSame\n"), std::string::npos) << caseSensitive.out;

    // A file compared with itself differs nowhere, so the status is kExitSuccess and nothing is
    // printed.
    const CliResult same = runCli({"compare", m_left, m_left});
    EXPECT_EQ(same.status, kExitSuccess) << same.err;
    EXPECT_EQ(same.out, "");
}

TEST_F(CompareFiles, TheScriptUpdatesTheChosenSide) {
    const std::string script = (m_folder.path() / "to right.sql").string();
    // Scripting the right side adds the missing column, creates v, and leaves the drop of p as a
    // comment; statements are separated by --new command lines.
    const CliResult right = runCli({"compare", m_left, m_right, "--script", "right", script});
    EXPECT_EQ(right.status, kExitDifferent) << right.err;
    EXPECT_EQ(readTextFile(script), "alter table [Orders] Add\r\n"
                                    "Note nvarchar(9) NULL\r\n"
                                    "--new command\r\n"
                                    "create view v as select 1\r\n"
                                    "\r\n"
                                    "-- drop procedure [p]\r\n");
    // Scripting the left side in the sqlite dialect quotes names with double quotes, comments out
    // the column drop and the view drop, and creates p.
    const CliResult left =
        runCli({"compare", m_left, m_right, "--script", "left", script, "--dialect", "sqlite"});
    EXPECT_EQ(left.status, kExitDifferent) << left.err;
    // The updated side's names stand for the objects of both.
    EXPECT_EQ(readTextFile(script), "-- alter table \"ORDERS\" drop column \"Note\"\r\n"
                                    "-- drop view \"v\"\r\n"
                                    "create procedure p as select 1\r\n"
                                    "\r\n");
}

TEST_F(CompareFiles, FailuresAndWrongCommandLines) {
    const std::string notDdl = m_folder.write("notes.txt", "hello\r\n");
    const std::string missing = (m_folder.path() / "missing.sql").string();
    // Each case gives the arguments, the expected status and a text the error must contain; no
    // case may print anything to standard output.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"compare", m_left, notDdl}, kExitFailed, "\"" + notDdl + "\" is not a DDL file"},
        {{"compare", missing, m_right}, kExitFailed, "Cannot open file \"" + missing + "\""},
        {{"compare", "--settings", m_folder.path().string(), "project:Nope", m_right},
         kExitFailed,
         "Project not found: Nope"},
        {{"compare", m_left}, kExitUsage, "compare takes LEFT RIGHT"},
        {{"compare", m_left, m_right, m_right}, kExitUsage, "compare takes LEFT RIGHT"},
        {{"compare", m_left, m_right, "--script", "up", "f"}, kExitUsage, "--script needs right or left"},
        {{"compare", m_left, m_right, "--script", "right"}, kExitUsage, "--script needs 2 values"},
        {{"compare", m_left, m_right, "--dialect", "oracle"},
         kExitUsage,
         "--dialect needs sqlserver or sqlite"},
        {{"compare", m_left, m_right, "--refresh"},
         kExitUsage,
         "--refresh needs a side given as project:NAME"},
        {{"compare", m_left, m_right, "--project", "x"},
         kExitUsage,
         "compare takes its sides from LEFT and RIGHT"},
        {{"compare", m_left, m_right, "--all", "--all"}, kExitUsage, "--all is given twice"},
        {{"query", "--all", "--local", "--connection-string", "cs", "select 1"},
         kExitUsage,
         "unknown option --all"},
    };
    for (const Case& c : cases) {
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.error << "\n" << result.err;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << c.error << "\n" << result.err;
        EXPECT_EQ(result.out, "");
    }
    // Clears the settings folder override once all the cases have run.
    setSettingsFolderOverride("");
}

// Two demo databases behind one local agent, as the projects "Left" and "Right".
class CompareDatabases : public ::testing::Test {
protected:
    // One LocalAgentSite serves every test of the suite: it is made before the first test and
    // deleted after the last one.
    static void SetUpTestSuite() { site = new test::LocalAgentSite(); }
    static void TearDownTestSuite() {
        delete site;
        site = nullptr;
    }

    // Each test rebuilds both demo databases from scratch and saves three projects: Broken points
    // at a file inside a folder that does not exist, while Left and Right point at fresh demo
    // databases. The settings folder is overridden only while the project list is saved.
    void SetUp() override {
        m_settings = site->settingsFolder().string();
        setSettingsFolderOverride(m_settings);
        ProjectList list;
        Project& broken = list.createProject();
        broken.projectName = "Broken";
        broken.type1ConnectionString =
            "Data Source=" + (site->settingsFolder() / "no folder" / "x.db").string();
        for (const char* name : {"Left", "Right"}) {
            const std::filesystem::path file = site->settingsFolder() / (std::string(name) + ".db");
            std::filesystem::remove(file);
            createDemoDatabase(file);
            Project& project = list.createProject();
            project.projectName = name;
            project.type1ConnectionString = "Data Source=" + file.string();
            project.defaultDatabase = name;
        }
        list.saveProjectList();
        setSettingsFolderOverride("");
    }

    // Runs SQL on a project through the exec command, with the SQL placed after --; the test fails
    // on any status other than kExitSuccess.
    void exec(const std::string& project, const std::string& sql) {
        const CliResult result = runCli({"exec", "--settings", m_settings, "--project", project, "--", sql});
        ASSERT_EQ(result.status, kExitSuccess) << result.err << "\n" << sql;
    }

    // --refresh is given before project:Left and project:Right, so each comparison first reads
    // both sides anew from their databases.
    CliResult compare(const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments = {"compare",   "--settings",   m_settings,
                                              "--refresh", "project:Left", "project:Right"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runCli(arguments);
    }

    static test::LocalAgentSite* site;
    std::string m_settings;
};

test::LocalAgentSite* CompareDatabases::site = nullptr;

TEST_F(CompareDatabases, TheScriptBringsTheRightDatabaseToTheLeftOne) {
    // Two freshly made demo databases must compare as identical.
    CliResult same = compare();
    ASSERT_EQ(same.status, kExitSuccess) << same.err << same.out;

    // The left database gets new objects with odd names; the right one loses and changes some.
    exec("Left",
         "alter table Customers add column Phone nvarchar(30) NULL--new command\r\n"
         "create table \"Order \"\"Notes\"\"\" (NoteId int NOT NULL PRIMARY KEY, Body nvarchar(200) NULL)"
         "--new command\r\n"
         "create view [Big Orders] as select OrderId, Total from Orders where Total > 100--new command\r\n"
         "create index IX_Customers_City on Customers(City)");
    // change_column_type takes the table, the column and the new type, separated by |.
    exec("Right", "tessix change_column_type Customers|City|nvarchar(20) NOT NULL--new command\r\n"
                  "tessix change_column_type Customers|Country|nvarchar(50) NULL--new command\r\n"
                  "drop view CustomerSales--new command\r\n"
                  "create view CustomerSales as select CustomerId from Customers--new command\r\n"
                  "drop trigger OrderLines_AddToTotal--new command\r\n"
                  "create view Leftover as select 1 as one");

    const std::string scriptFile = (site->settingsFolder() / "update right.sql").string();
    CliResult differ = compare({"--script", "right", scriptFile});
    ASSERT_EQ(differ.status, kExitDifferent) << differ.err;
    // Customers is modified because of the new column on the left and the changed City and Country
    // types on the right. The index, the trigger and the new view and table exist only on the
    // left.
    EXPECT_EQ(differ.out, "left only\tIX\tIX_Customers_City\n"
                          "left only\tTrigger\tOrderLines_AddToTotal\n"
                          "left only\tView\tBig Orders\n"
                          "modified\tView\tCustomerSales\n"
                          "right only\tView\tLeftover\n"
                          "modified\tTable\tCustomers\n"
                          "left only\tTable\tOrder \"Notes\"\n");
    const std::string script = readTextFile(scriptFile);
    // Leftover exists only on the right, so the script names its drop only as a comment.
    EXPECT_NE(script.find("-- drop view \"Leftover\""), std::string::npos) << script;

    // Running the script on Right leaves Leftover as the only difference. The extra empty line in
    // the expected text comes from splitting the output after its final newline.
    exec("Right", script);
    CliResult after = compare({"--all"});
    EXPECT_EQ(after.status, kExitDifferent) << after.err;
    // Only what the script never drops is left.
    std::string differences;
    for (const std::string& line : split(after.out, '\n'))
        if (!line.starts_with("identical"))
            differences += line + "\n";
    EXPECT_EQ(differences, "right only\tView\tLeftover\n\n") << after.out;
    // The table whose name holds quotes is created on the right by the script and then compares as
    // identical.
    EXPECT_NE(after.out.find("identical\tTable\tOrder \"Notes\"\n"), std::string::npos) << after.out;
}

TEST_F(CompareDatabases, AFailedRefreshFailsWithoutComparing) {
    CliResult refreshed = compare();
    ASSERT_EQ(refreshed.status, kExitSuccess) << refreshed.err;
    // Broken's database lies in a folder that does not exist, so its refresh fails: the error
    // names x.db and nothing is printed on standard output.
    const CliResult failed =
        runCli({"compare", "--settings", m_settings, "--refresh", "project:Left", "project:Broken"});
    EXPECT_EQ(failed.status, kExitFailed);
    EXPECT_NE(failed.err.find("x.db"), std::string::npos) << failed.err;
    EXPECT_EQ(failed.out, "");
}

} // namespace
} // namespace tessix

#include "client/canned_agent.h"
#include "client/cli_command.h"
#include "client/local_agent_fixture.h"
#include "util/temp_folder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace tessix {
namespace {

struct CliResult {
    int status;
    std::string out, err;
};

CliResult runCli(const std::vector<std::string>& arguments, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    int status = runTessixCli(arguments, in, out, err);
    return {status, out.str(), err.str()};
}

// One local agent for the suite; the remote options reach the same agent by its URL and account.
class Cli : public test::LocalAgentSuite<Cli> {
protected:
    static void SetUpTestSuite() {
        LocalAgentSuite::SetUpTestSuite();
        RecordingReporter reporter;
        auto cds = site().newClient(reporter);
        if (!cds->SetCassiniUrlAndAccount())
            throw std::runtime_error("the local agent did not start");
        url = cds->MssqlApplicationUrl;
        password = cds->TessixPassword;
    }

    std::vector<std::string> remote(const std::string& command, const std::string& sql) const {
        return {command,
                "--url",
                url,
                "--user",
                "tessix_user1",
                "--password",
                password,
                "--connection-string",
                "Data Source=" + site().databaseFile(),
                sql};
    }

    static std::string url;
    static std::string password;
};

std::string Cli::url;
std::string Cli::password;

TEST_F(Cli, ExecThenQueryPrintsTheResultSetAsTsv) {
    CliResult exec = runCli(remote("exec", "drop table if exists t--new command\r\n"
                                           "create table t (id integer, name nvarchar(20))--new command\r\n"
                                           "insert into t values (1, 'a\tb'), (2, null)"));
    EXPECT_EQ(exec.status, 0) << exec.err;
    EXPECT_EQ(exec.out, "");
    EXPECT_EQ(exec.err, "");

    CliResult query = runCli(remote("query", "select id, name from t order by id"));
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.err, "");
    EXPECT_EQ(query.out, "AutoRowId:Integer\tid:Integer\tname:string:20\r\n"
                         "1\t1\ta<tab>b\r\n"
                         "2\t2\t\r\n");
}

TEST_F(Cli, FailuresGoToStandardErrorWithStatusOne) {
    CliResult query = runCli(remote("query", "select * from missing_table"));
    EXPECT_EQ(query.status, 1);
    EXPECT_EQ(query.out, "");
    EXPECT_TRUE(query.err.starts_with("error: ")) << query.err;
    EXPECT_NE(query.err.find("missing_table"), std::string::npos);

    std::vector<std::string> wrongPassword = remote("exec", "select 1");
    wrongPassword[6] = "not the password";
    CliResult exec = runCli(wrongPassword);
    EXPECT_EQ(exec.status, 1);
    EXPECT_TRUE(exec.err.starts_with("error: Tessix authentication failed")) << exec.err;
}

TEST_F(Cli, ThePasswordMayComeFromStandardInput) {
    std::vector<std::string> arguments = remote("query", "select 7 as n");
    arguments[6] = "-";
    CliResult query = runCli(arguments, password + "\n");
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.out, "AutoRowId:Integer\tn:Integer\r\n1\t7\r\n");
}

TEST_F(Cli, LocalUsesTheLocalAgentHost) {
    CliResult query = runCli({"query", "--local", "--connection-string",
                              "Data Source=" + site().databaseFile(), "select 'x' as s"});
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.out, "AutoRowId:Integer\ts:Text\r\n1\tx\r\n");
}

TEST(CliMessages, AMessageReplyIsPrintedInsteadOfATable) {
    // The reply file goes to the settings folder, never to the folder the tests run in.
    test::TempFolder settings;
    ClientEnvironment environment;
    environment.settingsFolder = settings.path();
    setClientEnvironment(environment);
    test::CannedAgent agent;
    agent.reply({test::CannedAgent::goodReply("[message]\r\ncreate table [t] (id int)\r\n")});
    CliResult query = runCli({"query", "--url", agent.url(), "--user", "u", "--password", "p",
                              "--connection-string", "cs", "tessix script_table t"});
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.out, "create table [t] (id int)\n");
    EXPECT_EQ(query.err, "");
    EXPECT_TRUE(std::filesystem::exists(settings.path() / "TessixCli_LastResultSet.html"));
    setClientEnvironment({});
}

TEST(CliUsage, BadCommandLinesPrintTheUsageWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"select", "--local", "--connection-string", "cs", "x"},
        {"query", "--local", "x"},
        {"query", "--local", "--connection-string", "cs"},
        {"query", "--local", "--connection-string", "cs", ""},
        {"query", "--local", "--connection-string", "cs", "x", "y"},
        {"query", "--local", "--url", "http://a", "--connection-string", "cs", "x"},
        {"query", "--url", "http://a", "--user", "u", "--connection-string", "cs", "x"},
        {"exec", "--local", "--connection-string", "cs", "--verbose", "x"},
        {"exec", "--local", "--connection-string"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        CliResult result = runCli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, tessixCliUsage());
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliProgram, ExitStatusAndStandardOutputOfTheProgram) {
    test::TempFolder settings;
    std::string environment = "XDG_CONFIG_HOME='" + settings.path().string() + "' ";
    FILE* pipe = popen((environment + TESSIX_CLI_BINARY + " query --local 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    for (int c = fgetc(pipe); c != EOF; c = fgetc(pipe))
        output.push_back(char(c));
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(output, "");
}

} // namespace
} // namespace tessix

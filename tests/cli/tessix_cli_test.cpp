/*
 * Exercises the tessix-cli commands through runCli and as a built program. One local agent serves
 * the suite, reached either by its URL and password or with --local. A canned agent supplies a
 * message reply, which is printed as text and refused by export. The usage cases check the
 * message, the status and the hint to --help, and the help tests compare the printed help with
 * tessixCliHelp and commandHelp. A stalled agent shows the time-out and Ctrl-C, and popen runs the
 * binary for its real exit status and standard output.
 */
#include "cli/cli_runner.h"
#include "cli/exit_status.h"
#include "cli/tessix_cli.h"
#include "client/canned_agent.h"
#include "client/local_agent_fixture.h"
#include "client/loopback_server.h"
#include "util/temp_folder.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <sys/wait.h>

namespace tessix {
namespace {

using test::CliResult;
using test::runCli;

// One local agent for the suite; the remote options reach the same agent by its URL and account.
class Cli : public test::LocalAgentSuite<Cli> {
protected:
    // URL and password are read from the client's settings after the local agent is up, so the
    // remote options reach that same agent.
    static void SetUpTestSuite() {
        LocalAgentSuite::SetUpTestSuite();
        RecordingReporter reporter;
        auto cds = site().newClient(reporter);
        if (!cds->useLocalAgent())
            throw std::runtime_error("the local agent did not start");
        url = cds->settings().mssqlApplicationUrl;
        password = cds->settings().tessixPassword;
    }

    // The positions are fixed: index 6 is the password, which the tests overwrite.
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
    // Three statements joined by the "--new command" line; the first value holds a real tab.
    CliResult exec = runCli(remote("exec", "drop table if exists t--new command\r\n"
                                           "create table t (id integer, name nvarchar(20))--new command\r\n"
                                           "insert into t values (1, 'a\tb'), (2, null)"));
    EXPECT_EQ(exec.status, 0) << exec.err;
    EXPECT_EQ(exec.out, "");
    EXPECT_EQ(exec.err, "");

    CliResult query = runCli(remote("query", "select id, name from t order by id"));
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.err, "");
    // The header gives name:type for each column, with AutoRowId first. The tab in the value
    // prints as <tab>, the NULL as an empty field, and lines end in CRLF.
    EXPECT_EQ(query.out, "AutoRowId:Integer\tid:LargeInt\tname:string:20\r\n"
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
    // Replaces the password at index 6.
    wrongPassword[6] = "not the password";
    CliResult exec = runCli(wrongPassword);
    EXPECT_EQ(exec.status, 1);
    EXPECT_TRUE(exec.err.starts_with("error: Tessix authentication failed")) << exec.err;
}

TEST_F(Cli, ThePasswordMayComeFromStandardInput) {
    std::vector<std::string> arguments = remote("query", "select 7 as n");
    // "-" makes the command read the password from standard input; runCli's second argument is
    // that input, ended by a newline.
    arguments[6] = "-";
    CliResult query = runCli(arguments, password + "\n");
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.out, "AutoRowId:Integer\tn:LargeInt\r\n1\t7\r\n");
}

TEST_F(Cli, LocalUsesTheLocalAgentHost) {
    CliResult query = runCli({"query", "--local", "--connection-string",
                              "Data Source=" + site().databaseFile(), "select 'x' as s"});
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.out, "AutoRowId:Integer\ts:Text\r\n1\tx\r\n");
}

TEST(CliMessages, AMessageReplyIsPrintedInsteadOfATableAndIsNothingToExport) {
    // The reply file goes to the settings folder, never to the folder the tests run in.
    test::TempFolder settings;
    ClientEnvironment environment;
    environment.settingsFolder = settings.path();
    setClientEnvironment(environment);
    test::CannedAgent agent;
    // A reply that starts with a [message] section, instead of a result set.
    agent.reply({test::CannedAgent::goodReply("[message]\r\ncreate table [t] (id int)\r\n")});
    CliResult query = runCli({"query", "--url", agent.url(), "--user", "u", "--password", "p",
                              "--connection-string", "cs", "tessix script_table t"});
    EXPECT_EQ(query.status, 0) << query.err;
    // The message is printed with an LF line end, not as a TSV table.
    EXPECT_EQ(query.out, "create table [t] (id int)\n");
    EXPECT_EQ(query.err, "");
    EXPECT_TRUE(std::filesystem::exists(settings.path() / "TessixCli_LastResultSet.html"));

    // Such a reply has nothing to export: a failure that says so, with the reply's message, and no file.
    agent.reply({test::CannedAgent::goodReply("[message]\r\ncreate table [t] (id int)\r\n")});
    const std::string out = (settings.path() / "t.tsv").string();
    CliResult exported =
        runCli({"export", "--url", agent.url(), "--user", "u", "--password", "p", "--connection-string", "cs",
                "--format", "tsv", "--out", out, "tessix script_table t"});
    EXPECT_EQ(exported.status, kExitFailed);
    EXPECT_EQ(exported.err, "The statement returned no result set to export\ncreate table [t] (id int)\n");
    EXPECT_EQ(exported.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
    // The environment is reset so later tests use the default settings folder.
    setClientEnvironment({});
}

TEST(CliUsage, BadCommandLinesSayWhatIsWrongWithStatusTwo) {
    struct UsageCase {
        std::vector<std::string> arguments;
        std::string problem;
    };
    const UsageCase cases[] = {
        {{}, "no command given"},
        {{"select", "--local", "--connection-string", "cs", "x"}, "unknown command \"select\""},
        {{"query", "--local", "x"}, "--connection-string (or --project) is needed"},
        {{"query", "--local", "--connection-string", "cs"}, "query takes one SQL"},
        {{"query", "--local", "--connection-string", "cs", ""}, "the statement is empty"},
        {{"query", "--local", "--connection-string", "cs", "x", "y"}, "query takes one SQL"},
        {{"query", "--local", "--url", "http://a", "--connection-string", "cs", "x"},
         "--local replaces --url, --user and --password"},
        {{"query", "--url", "http://a", "--user", "u", "--connection-string", "cs", "x"},
         "--url, --user and --password are needed together (or --local, or --project)"},
        {{"exec", "--local", "--connection-string", "cs", "--verbose", "x"}, "unknown option --verbose"},
        {{"exec", "--local", "--connection-string"}, "--connection-string needs a value"},
        {{"exec", "--local", "--local", "--connection-string", "cs", "x"}, "--local is given twice"},
        {{"exec", "--timeout", "0", "--local", "--connection-string", "cs", "x"},
         "--timeout needs a whole number of seconds from 1 to 604800, not \"0\""},
        {{"exec", "--timeout", "1.5", "--local", "--connection-string", "cs", "x"},
         "--timeout needs a whole number of seconds from 1 to 604800, not \"1.5\""},
        {{"query", "--project", "p", "--local", "x"},
         "--project replaces --url, --user, --password, --connection-string and --local"},
        {{"refresh-schema", "--local"}, "refresh-schema needs --project NAME"},
        {{"refresh-schema", "--project", "p", "extra"}, "refresh-schema takes no argument"},
        {{"export", "--local", "--connection-string", "cs", "--out", "f", "select 1"},
         "export needs --format tsv|xml|sqlite|xlsx"},
        {{"export", "--local", "--connection-string", "cs", "--format", "csv", "--out", "f", "select 1"},
         "--format needs tsv, xml, sqlite or xlsx, not \"csv\""},
        {{"export", "--local", "--connection-string", "cs", "--format", "tsv", "select 1"},
         "export needs --out FILE"},
        {{"export", "--local", "--connection-string", "cs", "--format", "tsv", "--out", "f"},
         "export takes one SQL"},
    };
    // Every case must end with the usage status, start its error with "tessix-cli: " and the
    // problem, point to --help, and print nothing on standard output.
    for (const UsageCase& c : cases) {
        CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.status, kExitUsage) << c.problem;
        EXPECT_TRUE(result.err.starts_with("tessix-cli: " + c.problem + "\n")) << result.err;
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliUsage, AStatementAfterDoubleDashMayStartWithDashes) {
    // Parsed as the statement, not as an option: the command then fails for want of an agent.
    CliResult result = runCli({"exec", "--url", "http://127.0.0.1:9/x", "--user", "u", "--password", "p",
                               "--connection-string", "cs", "--", "-- a comment\nselect 1"});
    // Failure status rather than usage status shows the argument after -- was taken as the SQL.
    EXPECT_EQ(result.status, kExitFailed) << result.err;
}

TEST(CliHelp, EveryCommandHasHelpThatNamesItsOptions) {
    CliResult general = runCli({"--help"});
    EXPECT_EQ(general.status, kExitSuccess);
    EXPECT_EQ(general.out, tessixCliHelp());
    for (const char* command : {"query", "exec", "refresh-schema", "export"}) {
        // Each command appears in the general help on a line indented by two spaces.
        EXPECT_NE(general.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        CliResult help = runCli({command, "--help"});
        EXPECT_EQ(help.status, kExitSuccess) << command;
        EXPECT_EQ(help.out, commandHelp(command));
        EXPECT_TRUE(help.out.starts_with(std::string("usage: tessix-cli ") + command + " [OPTIONS]"));
        EXPECT_EQ(help.err, "");
    }
    for (const char* option : {"--project NAME", "--settings DIR", "--url URL", "--user NAME",
                               "--password PASS", "--connection-string CS", "--local", "--timeout SECONDS",
                               "--debug", "--out FILE", "--format FORMAT"})
        EXPECT_NE(general.out.find(option), std::string::npos) << option;
    // A command that does not exist has empty help.
    EXPECT_EQ(commandHelp("nothing"), "");
}

// A loopback agent that never answers until the test ends; `arrived` tells when a request is waiting.
class StalledAgent {
public:
    StalledAgent() {
        // The handler marks the request as arrived, then holds it until released or for 30 s at
        // most, so a stuck test still ends.
        m_server.server().Post(".*", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            m_arrived = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
            res.set_content("late", "text/plain");
        });
        m_server.start();
    }
    // The destructor body runs before any member is destroyed, so waiting handlers are released
    // before m_server stops.
    ~StalledAgent() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    void waitForRequest() {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_arrived; });
    }
    // No SQL and no timeout here; each test appends its own.
    std::vector<std::string> arguments() const {
        return {"query",      "--url", m_server.url("/Tessix.aspx"), "--user", "u",
                "--password", "p",     "--connection-string",        "cs"};
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_arrived = false;
    bool m_released = false;
    test::LoopbackServer m_server; // declared last, so it stops before what its handler uses goes
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The reply files of the requests go to a settings folder of the test's own.
class CliStalledAgent : public ::testing::Test {
protected:
    // Every request writes a reply file, so each test points the settings folder at its own
    // temporary folder; TearDown resets it.
    void SetUp() override {
        ClientEnvironment environment;
        environment.settingsFolder = m_settings.path();
        setClientEnvironment(environment);
    }
    void TearDown() override { setClientEnvironment({}); }

    test::TempFolder m_settings;
    // Declared after m_settings, so the agent is destroyed first, while the folder still exists.
    StalledAgent agent;
};

TEST_F(CliStalledAgent, ARequestWithoutProgressFailsAfterTheTimeout) {
    std::vector<std::string> arguments = agent.arguments();
    arguments.insert(arguments.end(), {"--timeout", "1", "select 1"});
    const auto start = std::chrono::steady_clock::now();
    CliResult result = runCli(arguments);
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_NE(result.err.find("Nothing was sent or received for 1 s - URL:"), std::string::npos)
        << result.err;
    // The command cannot end before its one-second time-out.
    EXPECT_GE(secondsSince(start), 1.0);
    EXPECT_LT(secondsSince(start), 10.0) << "ended by the time-out, not by the agent";
}

TEST_F(CliStalledAgent, CtrlCCancelsTheRequestWithStatus130) {
    std::vector<std::string> arguments = agent.arguments();
    arguments.push_back("select 1");
    // The request is in flight (and the watch installed) before the signal goes.
    std::thread interrupter([this] {
        agent.waitForRequest();
        // std::raise delivers SIGINT to this test process, where runCli is running the command.
        std::raise(SIGINT);
    });
    const auto start = std::chrono::steady_clock::now();
    CliResult result = runCli(arguments);
    interrupter.join();
    EXPECT_EQ(result.status, kExitInterrupted);
    EXPECT_TRUE(result.err.ends_with("Cancelled\n")) << result.err;
    EXPECT_EQ(result.out, "");
    // Ended by the cancel, well before the handler's 30-second hold runs out.
    EXPECT_LT(secondsSince(start), 10.0);
}

// The program's own output, with its exit status.
CliResult runProgram(const std::string& arguments) {
    test::TempFolder settings;
    // The child gets XDG_CONFIG_HOME pointed at a fresh folder. Standard error is discarded, so
    // err is always empty.
    std::string environment = "XDG_CONFIG_HOME='" + settings.path().string() + "' ";
    FILE* pipe = popen((environment + TESSIX_CLI_BINARY + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return {-1, "", ""};
    std::string output;
    // Reads the child's standard output byte by byte until EOF.
    for (int c = fgetc(pipe); c != EOF; c = fgetc(pipe))
        output.push_back(char(c));
    int status = pclose(pipe);
    // pclose returns the wait status; WEXITSTATUS takes the exit code from it.
    return {WEXITSTATUS(status), output, ""};
}

TEST(CliProgram, ExitStatusAndStandardOutputOfTheProgram) {
    const CliResult usage = runProgram("query --local");
    EXPECT_EQ(usage.status, kExitUsage);
    EXPECT_EQ(usage.out, "");

    const CliResult help = runProgram("--help");
    EXPECT_EQ(help.status, kExitSuccess);
    EXPECT_EQ(help.out, tessixCliHelp());
    const CliResult queryHelp = runProgram("query --help");
    EXPECT_EQ(queryHelp.status, kExitSuccess);
    EXPECT_EQ(queryHelp.out, commandHelp("query"));
    // Writes the help texts into the test log.
    std::cout << help.out << "\n" << queryHelp.out; // the help texts, as a user sees them

    const CliResult version = runProgram("--version");
    EXPECT_EQ(version.status, kExitSuccess);
    EXPECT_EQ(version.out, std::string("tessix-cli ") + TESSIX_PROJECT_VERSION + "\n");
    // Only alone: after a command it is an option that command does not know.
    EXPECT_EQ(runProgram("query --version").status, kExitUsage);
}

} // namespace
} // namespace tessix

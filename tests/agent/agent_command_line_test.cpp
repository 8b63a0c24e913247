// The agent program's own command line: version, help and the errors of a wrong line.

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// The status is the program's exit code, or -1 when it could not be started or did not exit
// normally.
struct ProgramRun {
    int status;
    std::string out;
};

// Runs the agent with `arguments`, standard error joined to standard output when `withErrors`.
ProgramRun runAgent(const std::string& arguments, bool withErrors) {
    // The line goes through the shell, so the arguments are split into words there. Without
    // `withErrors`, standard error is discarded so only standard output is compared.
    const std::string command =
        std::string(TESSIX_AGENT_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, ""};
    std::string output;
    // The output is read byte by byte until the pipe closes, so all of it is captured before
    // pclose waits for the exit.
    for (int c = fgetc(pipe); c != EOF; c = fgetc(pipe))
        output.push_back(char(c));
    const int status = pclose(pipe);
    // A program ended by a signal gives -1 here, so it can never match an expected exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(AgentCommandLine, VersionPrintsTheProjectVersionOnStandardOutput) {
    const ProgramRun run = runAgent("--version", false);
    EXPECT_EQ(run.status, 0);
    // The whole output must match exactly, including the single trailing newline. The binary path
    // and version come from macros the build defines.
    EXPECT_EQ(run.out, std::string("tessix-agent ") + TESSIX_PROJECT_VERSION + "\n");
}

TEST(AgentCommandLine, HelpListsEveryOptionOnStandardOutput) {
    const ProgramRun run = runAgent("--help", false);
    EXPECT_EQ(run.status, 0);
    // Only the presence of each option is checked, not its order or description.
    for (const char* option :
         {"--root", "--port", "--bind", "--cert", "--key", "--threads", "--head-timeout", "--body-timeout",
          "--idle-timeout", "--quiet", "--local-host", "--stop", "--help", "--version"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(AgentCommandLine, WrongLinesFailWithTheirMessage) {
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    // An empty line exits with 2 and the usage text; every other wrong line exits with 1. The root
    // given is a folder that does not exist, yet the expected message is the option's own, so
    // option errors must be reported before the root is used. "--versions" must not be taken as
    // "--version".
    for (const Case& c : {Case{"", 2, "usage: tessix-agent"}, Case{"--port", 1, "missing value after --port"},
                          Case{"--root /nonexistent --port x", 1, "invalid value for --port: x"},
                          Case{"--root /nonexistent --versions 1", 1, "unknown option --versions"},
                          Case{"--root /nonexistent --xyz", 1, "unknown option --xyz"}}) {
        const ProgramRun run = runAgent(c.arguments, true);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << ": " << run.out;
    }
}

} // namespace

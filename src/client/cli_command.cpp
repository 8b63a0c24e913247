/*
 * Implements tessix-cli: it parses a query or exec command line, sets the client environment and a
 * TClientDataSetK from it, runs one request and maps the outcome to an exit status. CliReporter
 * collects what the client object reports. It writes errors and notices to the error stream at
 * once and holds information boxes until the outcome is known. parseArguments must succeed before
 * anything else runs, and for --local the local agent folder is refreshed before the client object
 * is built.
 */
#include "client/cli_command.h"

#include "client/client_dataset.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "protocol/reply_sections.h"
#include "table/tsv_export.h"
#include "util/error.h"
#include "util/reporter.h"

#include <algorithm>
#include <istream>
#include <map>
#include <optional>
#include <ostream>

namespace tessix {

namespace {

// Exit statuses: 0 is success, 1 a failed or thrown request, 2 a rejected command line.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct CliOptions {
    std::string command;
    std::string url, user, password, connectionString, sql;
    bool local = false;
    bool debug = false;
};

// Errors and notices go out at once; information boxes wait, because on success the one a query shows is its
// result and belongs on standard output.
class CliReporter : public Reporter {
public:
    explicit CliReporter(std::ostream& err) : m_err(err) {}
    void showError(const std::string& text) override { m_err << text << '\n'; }
    void showInfo(const std::string& text) override { m_infos.push_back(text); }
    void showNotice(const std::string& text) override { m_err << text << '\n'; }
    void flushInfos() {
        for (const std::string& text : m_infos)
            m_err << text << '\n';
        m_infos.clear();
    }

private:
    std::ostream& m_err;
    std::vector<std::string> m_infos;
};

std::optional<CliOptions> parseArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty() || (arguments[0] != "query" && arguments[0] != "exec"))
        return std::nullopt;
    CliOptions options;
    options.command = arguments[0];
    // Member pointers let one lookup store the value of any option that takes an argument.
    const std::map<std::string, std::string CliOptions::*> valued = {
        {"--url", &CliOptions::url},
        {"--user", &CliOptions::user},
        {"--password", &CliOptions::password},
        {"--connection-string", &CliOptions::connectionString}};
    // Every option seen, in order, so that an option given twice can be rejected below.
    std::vector<std::string> given;
    std::vector<std::string> positional;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--local" || argument == "--debug") {
            (argument == "--local" ? options.local : options.debug) = true;
            given.push_back(argument);
            continue;
        }
        auto option = valued.find(argument);
        if (option == valued.end()) {
            // An unknown option fails the parse. Anything else not starting with "--", including
            // "-", is taken as the SQL.
            if (argument.starts_with("--"))
                return std::nullopt;
            positional.push_back(argument);
            continue;
        }
        // A valued option given as the last argument has no value and fails the parse.
        if (i + 1 >= arguments.size())
            return std::nullopt;
        options.*(option->second) = arguments[++i];
        given.push_back(argument);
    }
    auto count = [&given](const std::string& name) { return std::count(given.begin(), given.end(), name); };
    for (const char* name : {"--url", "--user", "--password", "--connection-string", "--local", "--debug"})
        if (count(name) > 1)
            return std::nullopt;
    // Valid forms are --local with none of the three remote options, or all three without --local.
    // For example, "--url U --user N --connection-string CS SQL" fails for lack of --password.
    // Either form also needs exactly one non-empty SQL text and a connection string.
    bool remote = count("--url") && count("--user") && count("--password");
    bool anyRemote = count("--url") || count("--user") || count("--password");
    if (positional.size() != 1 || positional[0].empty() || !count("--connection-string") ||
        (options.local ? anyRemote : !remote))
        return std::nullopt;
    options.sql = positional[0];
    return options;
}

// What the desktop would report for an operation that ended: its error, or the failure it has shown.
bool failed(const TClientDataSetK& cds, bool result) {
    // Failure is a false result or any text left in ExceptionMessageL2.
    return !result || !cds.ExceptionMessageL2.empty();
}

int runCommand(const CliOptions& options, TClientDataSetK& cds, CliReporter& reporter, std::ostream& out) {
    cds.MssqlCommandText = options.sql;
    if (options.command == "exec")
        return failed(cds, cds.WebApp_ExecSql()) ? kExitFailed : 0;
    if (failed(cds, cds.WebApp_OpenResultSet()))
        return kExitFailed;
    if (!cds.HasResultSet) {
        // A reply without a result set still succeeds, and its "message" section goes to standard
        // output.
        out << GetReplySection(cds.ThreadResultStr(), "message") << '\n';
        return 0;
    }
    // Held information boxes go to the error stream before the TSV, so standard output carries
    // only the result. After an exec or a message-only success, held boxes are never written.
    reporter.flushInfos();
    if (cds.table().isOpen())
        out << tsvExportText(cds.table());
    return 0;
}

} // namespace

std::string tessixCliUsage() {
    return "usage: tessix-cli query --url URL --user NAME --password PASS --connection-string CS [--debug] "
           "SQL\n"
           "       tessix-cli exec  --url URL --user NAME --password PASS --connection-string CS [--debug] "
           "SQL\n"
           "       (--local in place of --url, --user and --password uses the local agent host;\n"
           "        --password - reads the password from the first line of standard input)\n";
}

int runTessixCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    std::optional<CliOptions> options = parseArguments(arguments);
    if (!options) {
        err << tessixCliUsage();
        return kExitUsage;
    }
    // The password line is read only after the command line has parsed.
    if (options->password == "-")
        std::getline(in, options->password);

    ClientEnvironment environment = clientEnvironment();
    environment.debug = options->debug;
    // The debug switch is stored before the client object is built and before any request runs.
    setClientEnvironment(environment);

    CliReporter reporter(err);
    if (options->local && !RefreshLocalAgentFolder(agentResourcesPath(), localAgentFolder(), reporter))
        return kExitFailed;
    TClientDataSetK cds(reporter);
    cds.MssqlLocalWebserver = options->local;
    // A local run uses "<auto>" in place of a given URL.
    cds.MssqlApplicationUrl = options->local ? "<auto>" : options->url;
    cds.TessixUserName = options->user;
    cds.TessixPassword = options->password;
    cds.MssqlConnectionString = options->connectionString;
    cds.TessixInstanceId = "TessixCli";
    // Starting at kExitFailed means an exception thrown by the request ends with status 1 after
    // its message is written.
    int status = kExitFailed;
    try {
        status = runCommand(*options, cds, reporter, out);
    } catch (const std::exception& error) {
        err << error.what() << '\n';
    }
    // On failure every held information box is written, so the error stream carries what the
    // desktop would have shown.
    if (status != 0)
        reporter.flushInfos();
    return status;
}

} // namespace tessix

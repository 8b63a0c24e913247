/*
 * Adds project support to the tessix-cli command line. runProjectCli first removes "--settings
 * DIR" from any position and points the settings folder and client environment at it. It then
 * sends "refresh-schema" to refreshSchema, rewrites "query"/"exec" with "--project NAME" into
 * explicit connection options through withProjectConnection, and passes anything else to
 * runTessixCli. Both project paths load the project list through findProject, which gives the copy
 * the same defaults an opened project gets. Inside the try, UsageError becomes exit status 2 with
 * the usage text, and any std::exception becomes status 1 with its message.
 */
#include "project/project_cli.h"

#include "client/cli_command.h"
#include "client/client_dataset.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "project/project_client.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/project_password.h"
#include "project/schema_cache.h"
#include "project/schema_refresh.h"
#include "project/settings_folder.h"
#include "util/error.h"
#include "util/reporter.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>

namespace tessix {

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Arguments that do not make a command.
struct UsageError {};

// Messages go to standard error as the command line reports them.
class StreamReporter : public Reporter {
public:
    explicit StreamReporter(std::ostream& err) : m_err(err) {}
    void showError(const std::string& text) override { m_err << text << '\n'; }
    void showInfo(const std::string& text) override { m_err << text << '\n'; }
    void showNotice(const std::string& text) override { m_err << text << '\n'; }

private:
    std::ostream& m_err;
};

// Notes whether the refresh replaced the cache.
class CliRefreshWindow : public SchemaRefreshWindow {
public:
    // Only schemaRefreshed is overridden; refreshSchema reads `refreshed` after waiting, to choose
    // between status 0 and 1.
    void schemaRefreshed() override { refreshed = true; }
    bool refreshed = false;
};

// Removes "NAME VALUE" from the arguments; the value, or nothing when the option is absent. Throws when the
// option is given twice or without a value (UsageError).
std::optional<std::string> takeOption(std::vector<std::string>& arguments, const std::string& name) {
    const auto found = std::find(arguments.begin(), arguments.end(), name);
    if (found == arguments.end())
        return std::nullopt;
    // An option that is the last argument has no value: {"query","--project"} is a usage error.
    if (found + 1 == arguments.end())
        throw UsageError();
    std::string value = *(found + 1);
    // Name and value are both erased, so any occurrence still present after this means the option
    // was repeated.
    arguments.erase(found, found + 2);
    if (std::find(arguments.begin(), arguments.end(), name) != arguments.end())
        throw UsageError();
    return value;
}

bool hasAny(const std::vector<std::string>& arguments, std::initializer_list<const char*> names) {
    // Only exact whole-argument matches count, so "--url=x" is not seen as "--url".
    return std::any_of(names.begin(), names.end(), [&](const char* name) {
        return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
    });
}

// The project of this name from the settings folder's list, with the defaults an opened project gets.
TProject findProject(const std::string& name) {
    TProjectList projects;
    projects.LoadProjectList();
    const int index = projects.FindProject(name);
    if (index < 0)
        throw Error("Project not found: " + name);
    TProject project = projects.at(index);
    // Defaults go on the copy only; the loaded list is neither changed nor saved.
    if (project.DefaultDatabase.empty())
        project.DefaultDatabase = "#master";
    if (project.TessixUrl.empty())
        project.TessixUrl = "localhost";
    return project;
}

int refreshSchema(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> name = takeOption(arguments, "--project");
    const bool debug = hasAny(arguments, {"--debug"});
    // Every "--debug" is removed so the size check below sees only the command word:
    // {"refresh-schema"} is valid, and {"refresh-schema","x"} is a usage error.
    std::erase(arguments, std::string("--debug"));
    if (!name || arguments.size() != 1)
        throw UsageError();
    const TProject project = findProject(*name);
    const TProjectDetails details = GetProjectDetails(project);

    // The environment is read, changed and written back, so its other fields keep their values.
    ClientEnvironment environment = clientEnvironment();
    environment.debug = debug;
    setClientEnvironment(environment);
    StreamReporter reporter(err);
    // A local-server project needs its agent folder refreshed first; if that fails, status 1 is
    // returned before the schema cache is touched.
    if (project.LocalWebServer &&
        !RefreshLocalAgentFolder(agentResourcesPath(), localAgentFolder(), reporter))
        return kExitFailed;
    TClientDataSetK settings(reporter);
    ApplyProjectToClient(project, settings);
    settings.SettingsFolder = ProjectFolder(details);
    settings.TessixInstanceId = "TessixCli";

    SchemaCache cache;
    CliRefreshWindow window;
    SchemaRefresh refresh(cache, window, reporter);
    refresh.RefreshSchemaCache(settings, details.DatabaseObjectsFile);
    // The wait comes before window.refreshed is read, so the flag reflects the finished refresh.
    refresh.waitUntilFinished();
    if (!window.refreshed)
        return kExitFailed;
    // On success only the path of the objects file goes to standard output.
    out << details.DatabaseObjectsFile << '\n';
    return 0;
}

// "query"/"exec" arguments with "--project NAME" replaced by the project's connection options; the
// project's password goes through `passwordInput`, as "--password -" reads it.
std::vector<std::string> withProjectConnection(std::vector<std::string> arguments, const std::string& name,
                                               std::istringstream& passwordInput) {
    // Explicit connection options would clash with the ones the project supplies, so mixing the
    // two is a usage error.
    if (hasAny(arguments, {"--url", "--user", "--password", "--connection-string", "--local"}))
        throw UsageError();
    const TProject project = findProject(name);
    std::vector<std::string> connection;
    if (project.LocalWebServer) {
        connection = {"--local"};
    } else {
        // "--password -" takes the password from the given input; passwordInput then holds the
        // unscrambled text plus a newline and stands in for the real input.
        connection = {"--url", project.TessixUrl, "--user", project.TessixUserName, "--password", "-"};
        passwordInput.str(UnscramblePassword(project.TessixPassword) + "\n");
    }
    connection.insert(connection.end(), {"--connection-string", project.Type1ConnectionString});
    // Inserted right after the command word: {"query","SELECT 1"} becomes
    // {"query","--local","--connection-string",S,"SELECT 1"}.
    arguments.insert(arguments.begin() + 1, connection.begin(), connection.end());
    return arguments;
}

} // namespace

std::string projectCliUsage() {
    return "       tessix-cli query|exec --project NAME [--debug] SQL\n"
           "       tessix-cli refresh-schema --project NAME [--debug]\n"
           "       (--settings DIR anywhere reads the projects of DIR in place of the settings folder)\n";
}

int runProjectCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    std::vector<std::string> rest = arguments;
    try {
        // "--settings" is taken first, so refresh-schema, the project path and the pass-through
        // all see the chosen folder.
        if (const auto settings = takeOption(rest, "--settings")) {
            setSettingsFolderOverride(*settings);
            ClientEnvironment environment = clientEnvironment();
            environment.settingsFolder = GetSettingsFolder();
            setClientEnvironment(environment);
        }
        if (!rest.empty() && rest[0] == "refresh-schema")
            return refreshSchema(rest, out, err);
        // passwordInput is filled only for a remote project and replaces `in` only on the project
        // path.
        std::istringstream passwordInput;
        if (const auto project = takeOption(rest, "--project")) {
            if (rest.empty() || (rest[0] != "query" && rest[0] != "exec"))
                throw UsageError();
            rest = withProjectConnection(rest, *project, passwordInput);
            return runTessixCli(rest, passwordInput, out, err);
        }
    } catch (const UsageError&) {
        err << tessixCliUsage() << projectCliUsage();
        return kExitUsage;
    } catch (const std::exception& error) {
        err << error.what() << '\n';
        return kExitFailed;
    }
    // Commands without "--project" reach the client minus "--settings"; a usage status of 2 also
    // appends the project usage lines.
    const int status = runTessixCli(rest, in, out, err);
    if (status == kExitUsage)
        err << projectCliUsage();
    return status;
}

} // namespace tessix

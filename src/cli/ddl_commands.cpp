/*
 * Runs a project's DDL generation until it ends, either for the ddl command, with the project
 * taken from the shared options, or for another command by project name. Both paths fill an
 * AgentTable and ProjectDetails through a connect call. generateWith then drives DdlGeneration
 * with an InlineDispatcher, lets an interrupt cancel it, and returns the result the window
 * recorded.
 */
#include "cli/ddl_commands.h"

#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "client/agent_table.h"
#include "client/dispatcher.h"
#include "client/request_workers.h"
#include "project/ddl_generation.h"
#include "project/project_details.h"
#include "util/error.h"

#include <filesystem>
#include <ostream>

namespace tessix {

namespace {

// Keeps how the generation ended.
class CliDdlWindow : public DdlGenerationWindow {
public:
    // DdlGeneration reports its end through this override; the stored result is what generateWith
    // returns.
    void ddlGenerationFinished(const DdlGenerationResult& ended) override { result = ended; }
    DdlGenerationResult result;
};

void copyDdlFile(const std::string& from, const std::string& to) {
    std::error_code error;
    // overwrite_existing replaces a file already at the target, and the error_code overload turns
    // a failure into Error instead of throwing filesystem_error.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw Error("Cannot create file \"" + to + "\". " + error.message());
}

DdlGenerationResult generateWith(CommandContext& context, const AgentTable& settings,
                                 const ProjectDetails& details) {
    CliDdlWindow window;
    InlineDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    DdlGeneration generation(window, context.reporter, workers);
    // The cancel hook captures generation by reference and is cleared after waiting, before
    // generation goes out of scope.
    context.interrupts.setCancel([&generation] { generation.cancel(); });
    generation.start(settings, details);
    generation.waitUntilFinished();
    context.interrupts.clearCancel();
    // Held information texts reach the error stream once generation has ended, whether it
    // succeeded or not.
    context.reporter.flushInfos();
    return window.result;
}

int generateDdl(CommandContext& context) {
    AgentTable settings(context.reporter);
    ProjectDetails details;
    if (!connectProjectClient(context.options, "ddl", context.reporter, settings, details))
        return kExitFailed;
    const DdlGenerationResult result = generateWith(context, settings, details);
    // Any result other than Written gives kExitFailed, with no copy and no printed line.
    if (result.kind != DdlGenerationResult::Kind::Written)
        return kExitFailed;
    if (context.options.out)
        copyDdlFile(result.ddlFile, *context.options.out);
    context.out << result.objectCount << " objects written to " << result.ddlFile << '\n';
    return kExitSuccess;
}

} // namespace

// If connecting fails, this returns an empty-braced DdlGenerationResult, and callers such as
// compareDdl only check whether its kind is Written.
DdlGenerationResult generateProjectDdl(CommandContext& context, const std::string& name) {
    AgentTable settings(context.reporter);
    ProjectDetails details;
    if (!connectNamedProjectClient(name, context.reporter, settings, details))
        return {};
    return generateWith(context, settings, details);
}

std::vector<CliCommand> ddlCommands() {
    return {
        {"ddl", "", "write a project's database text into its MsSqlDdl.sql",
         "Generates the text of every object of the project's database and writes it as the project's\n"
         "\"MsSqlDdl.sql\" with a time-stamped history copy beside it, as the desktop does; prints how many\n"
         "objects were written. Needs --project NAME; --out FILE also copies the text to FILE.\n",
         generateDdl},
    };
}

} // namespace tessix

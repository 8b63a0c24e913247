/*
 * Connects a project's client, refreshes the schema cache into the project's objects file and
 * prints that file's path. The command fails unless the refresh reports through the window that it
 * replaced the cache.
 */
#include "cli/schema_commands.h"

#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "client/agent_table.h"
#include "client/dispatcher.h"
#include "client/request_workers.h"
#include "project/project_details.h"
#include "project/schema_cache.h"
#include "project/schema_refresh.h"

#include <ostream>

namespace tessix {

namespace {

// Notes whether the refresh replaced the cache.
class CliRefreshWindow : public SchemaRefreshWindow {
public:
    void schemaRefreshed() override { refreshed = true; }
    bool refreshed = false;
};

int refreshSchema(CommandContext& context) {
    // This AgentTable is the client the refresh reads the database through; connectProjectClient
    // also fills `details`.
    AgentTable settings(context.reporter);
    ProjectDetails details;
    if (!connectProjectClient(context.options, "refresh-schema", context.reporter, settings, details))
        return kExitFailed;

    SchemaCache cache;
    CliRefreshWindow window;
    InlineDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    SchemaRefresh refresh(cache, window, context.reporter, workers);
    // The cancel is cleared only after waitUntilFinished, so Ctrl+C reaches the refresh for as
    // long as it runs and never after it.
    context.interrupts.setCancel([&refresh] { refresh.cancel(); });
    refresh.refreshSchemaCache(settings, details.databaseObjectsFile);
    refresh.waitUntilFinished();
    context.interrupts.clearCancel();
    context.reporter.flushInfos();
    // Unless schemaRefreshed was called, the command ends with exit status 1 and prints no path.
    if (!window.refreshed)
        return kExitFailed;
    context.out << details.databaseObjectsFile << '\n';
    return kExitSuccess;
}

} // namespace

std::vector<CliCommand> schemaCommands() {
    return {
        {"refresh-schema", "", "list a project's objects into its Objects.ini",
         "Lists the objects of the project's database and writes its \"Objects.ini\" as the desktop does;\n"
         "prints the file's path. Needs --project NAME.\n",
         refreshSchema},
    };
}

} // namespace tessix

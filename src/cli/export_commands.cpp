/*
 * Runs the statement given on the command line through the agent and writes its first result set
 * to --out in the chosen format. exportResult checks the options before any request goes out.
 * Inside the agent callback it opens the result set and exports the table, then warns on standard
 * error when the row count equals the agent's cap and prints the path written to standard output.
 */
#include "cli/export_commands.h"

#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "client/agent_table.h"
#include "protocol/agent_request.h"
#include "table/export_file.h"
#include "table/sqlite_export.h"

#include <ostream>

namespace tessix {

namespace {

// Both usage errors come before any connection: no --format at all, or a name exportFormatNamed
// does not know.
ExportFormat formatOf(const SharedOptions& options) {
    if (!options.format)
        throw UsageError("export needs --format tsv|xml|sqlite|xlsx");
    const std::optional<ExportFormat> format = exportFormatNamed(*options.format);
    if (!format)
        throw UsageError("--format needs tsv, xml, sqlite or xlsx, not \"" + *options.format + "\"");
    return *format;
}

int exportResult(CommandContext& context) {
    const ExportFormat format = formatOf(context.options);
    if (!context.options.out || context.options.out->empty())
        throw UsageError("export needs --out FILE");
    return runStatementOnAgent(context, [&context, format](AgentTable& client) {
        if (operationFailed(client, client.openResultSet()))
            return kExitFailed;
        // Both the reply's flag and an open table are needed; either one missing fails the command
        // rather than writing an empty file.
        if (!client.requestState().hasResultSet || !client.table().isOpen()) {
            context.reporter.showError("The statement returned no result set to export");
            return kExitFailed;
        }
        ExportSettings settings;
        // Only the SQLite table name is set, from the local time at export; every other export
        // setting keeps its default.
        settings.sqliteTableName = sqliteExportTableName(nowLocal(), {});
        const std::string written =
            exportTableFile(client.table(), format, *context.options.out, settings, context.reporter);
        context.reporter.flushInfos();
        // A row count equal to the cap is taken to mean the result was cut off; the cap depends on
        // the connection string (the help gives 5,000, or 3,000 from a SQLite file).
        const size_t cap = resultRowCap(client.settings().mssqlConnectionString);
        if (client.table().rowCount() == cap)
            context.err << "tessix-cli: only the first " << cap
                        << " rows were exported: the agent returns at most that many rows of a result set\n";
        // The returned path, which carries a "_00001"-style suffix when the file existed, is the
        // only text on standard output.
        context.out << written << '\n';
        return kExitSuccess;
    });
}

} // namespace

std::vector<CliCommand> exportCommands() {
    return {
        {"export", "SQL", "run a statement and write its first result set to a file",
         std::string(
             "Runs SQL and writes its first result set to --out FILE in the --format given: tsv (UTF-8\n"
             "tab-separated text with the typed header line), xml (the data packet), sqlite (a new table\n"
             "named after the local time in the SQLite database FILE, created when missing) or xlsx (an "
             "Excel\n"
             "workbook). An existing file is never replaced: a tsv, xml or xlsx file then goes to FILE with\n"
             "\"_00001\" (the first free number) before its extension. Prints the path written. The agent "
             "returns at most 5,000 rows of a\n"
             "result set (3,000 from a SQLite file); an export that reaches the cap says so on standard "
             "error.\n") +
             kConnectionHelp,
         exportResult},
    };
}

} // namespace tessix

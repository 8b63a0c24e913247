#include "cli/query_commands.h"

#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "client/agent_table.h"
#include "client/request_outcome.h"
#include "protocol/reply_sections.h"
#include "table/tsv_export.h"

#include <ostream>

namespace tessix {

namespace {

// What the desktop would report for an operation that ended: its error, or the failure it has shown.
bool failed(const AgentTable& client, bool result) {
    return !outcomeOf(client, result).succeeded();
}

const std::string& statementOf(const CommandContext& context) {
    const std::string& sql = context.arguments.front();
    if (sql.empty())
        throw UsageError("the statement is empty");
    return sql;
}

// Runs `operation` on a client connected as the options say, cancelled by Ctrl+C.
template <class Operation> int runOnAgent(CommandContext& context, Operation operation) {
    const std::string& sql = statementOf(context);
    AgentTable client(context.reporter);
    if (!connectClient(context.options, context.in, context.reporter, client))
        return kExitFailed;
    client.commandText = sql;
    context.interrupts.setCancel([&client] { client.cancel(); });
    const int status = operation(client);
    context.interrupts.clearCancel();
    return status;
}

int query(CommandContext& context) {
    return runOnAgent(context, [&context](AgentTable& client) {
        if (failed(client, client.openResultSet()))
            return kExitFailed;
        if (!client.requestState().hasResultSet) {
            context.out << getReplySection(client.replyText(), "message") << '\n';
            return kExitSuccess;
        }
        context.reporter.flushInfos();
        if (client.table().isOpen())
            context.out << tsvExportText(client.table());
        return kExitSuccess;
    });
}

int exec(CommandContext& context) {
    return runOnAgent(context, [](AgentTable& client) {
        return failed(client, client.execSql()) ? kExitFailed : kExitSuccess;
    });
}

constexpr const char* kConnectionHelp =
    "The agent and database come from --project NAME, or from --connection-string CS with either --local\n"
    "or --url URL --user NAME --password PASS.\n";

} // namespace

std::vector<CliCommand> queryCommands() {
    return {
        {"query", "SQL", "run a statement and print its first result set as TSV",
         std::string("Runs SQL and writes its first result set to standard output as tab-separated text, or\n"
                     "the reply's message when it has no result set.\n") +
             kConnectionHelp,
         query},
        {"exec", "SQL", "run statements that return no rows",
         std::string(
             "Runs SQL (\"--new command\" lines separate statements) and prints nothing on success.\n") +
             kConnectionHelp,
         exec},
    };
}

} // namespace tessix

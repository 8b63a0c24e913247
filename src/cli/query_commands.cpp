/*
 * "query" and "exec" both run their statement through runStatementOnAgent and map the client's
 * outcome to an exit status. query also prints the first result set as TSV, or the reply's
 * "message" section when there is no result set.
 */
#include "cli/query_commands.h"

#include "cli/agent_connection.h"
#include "cli/exit_status.h"
#include "client/agent_table.h"
#include "protocol/reply_sections.h"
#include "table/tsv_export.h"

#include <ostream>

namespace tessix {

namespace {

int query(CommandContext& context) {
    return runStatementOnAgent(context, [&context](AgentTable& client) {
        if (operationFailed(client, client.openResultSet()))
            return kExitFailed;
        // A reply without a result set still succeeds; its "message" section goes to standard
        // output instead of rows.
        if (!client.requestState().hasResultSet) {
            context.out << getReplySection(client.replyText(), "message") << '\n';
            return kExitSuccess;
        }
        context.reporter.flushInfos();
        // A reply flagged as having a result set but with no open table prints nothing and still
        // succeeds.
        if (client.table().isOpen())
            context.out << tsvExportText(client.table());
        return kExitSuccess;
    });
}

int exec(CommandContext& context) {
    return runStatementOnAgent(context, [](AgentTable& client) {
        // exec writes nothing to standard output; the exit status alone tells the outcome.
        return operationFailed(client, client.execSql()) ? kExitFailed : kExitSuccess;
    });
}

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

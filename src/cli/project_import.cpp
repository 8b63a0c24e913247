/*
 * Runs an import into a project's database over one agent client. The key comes from the request
 * or the project's schema cache, the destination columns from a query the client runs, and each
 * batch goes out as one request through AgentBatchExecutor. RememberingReporter sits between the
 * client and the caller's reporter, holding a batch's errors back and making the last one that
 * batch's reply. After the run the last batch failure is shown and the import logs are written.
 */
#include "cli/project_import.h"

#include "cli/agent_connection.h"
#include "import/import_log.h"
#include "project/project_details.h"
#include "project/schema_cache.h"
#include "protocol/agent_request.h"
#include "protocol/reply_framing.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

namespace {

// The table's primary key as the project's schema cache knows it; empty when it does not.
std::string cachedPrimaryKey(const ProjectDetails& details, const std::string& tableName) {
    SchemaCache cache;
    cache.loadSchemaCache(details.databaseObjectsFile);
    return cache.getTablePrimaryKey(trim(tableName));
}

// Sends each batch as one "batch_update" request; the statement errors the agent reports make it fail.
class AgentBatchExecutor : public BatchExecutor {
public:
    AgentBatchExecutor(AgentTable& client, ProjectImport::RememberingReporter& errors)
        : m_client(client), m_errors(errors) {}

    BatchReply execute(const std::string& batch) override {
        // Clearing first keeps an error from an earlier request from being taken as this batch's.
        m_errors.takeLastError();
        m_errors.holdErrors(true);
        const bool sent = m_client.executeChunk(batch);
        m_errors.holdErrors(false);
        BatchReply reply{false, m_errors.takeLastError(),
                         std::string(textAfterStandardHeader(m_client.replyText()))};
        // A batch fails when it could not be sent, or when any error was reported while it ran
        // even though it was sent.
        reply.ok = sent && reply.message.empty();
        lastFailure = reply.message;
        return reply;
    }

    std::string lastFailure; // the error of the last batch

private:
    AgentTable& m_client;
    ProjectImport::RememberingReporter& m_errors;
};

} // namespace

void ProjectImport::RememberingReporter::showError(const std::string& message) {
    // The error is remembered even while errors are held, which is how execute() reads it back.
    m_lastError = message;
    if (!m_holdErrors)
        m_inner.showError(message);
}

// m_errors is declared before m_client, so it is built first and the client receives a constructed
// reporter.
ProjectImport::ProjectImport(Reporter& reporter) : m_errors(reporter), m_client(m_errors) {}

ImportOutcome ProjectImport::run(const ProjectDetails& details, ImportRequest& request,
                                 const ImportRunSettings& settings, std::string_view runName) {
    const AgentConnectionSettings& connection = m_client.settings();
    const SqlDialect dialect =
        usesCompactPage(connection.mssqlConnectionString) ? SqlDialect::Sqlite : SqlDialect::SqlServer;
    const EditTarget target = importTarget(request, cachedPrimaryKey(details, request.tableName), dialect);
    const DestinationReader openDestination = [this, &connection,
                                               &target]() -> std::optional<ImportDestination> {
        ImportDestination destination{target, {}};
        // Any application URL containing ".php" marks the target as a PHP agent.
        destination.target.phpAgent = contains(connection.mssqlApplicationUrl, ".php");
        m_client.commandText = importDestinationQuery(destination.target);
        if (operationFailed(m_client, m_client.openResultSet()))
            return std::nullopt;
        // The destination query ran but left no open table, which is reported as a missing table.
        if (!m_client.table().isOpen())
            throw Error("Table " + destination.target.tableName + " not found");
        destination.columns = m_client.table();
        return destination;
    };
    AgentBatchExecutor executor(m_client, m_errors);
    // The source's boxes go straight on: the batches run on a thread of their own meanwhile.
    ImportOutcome outcome = runImport(request, openDestination, executor, m_errors.inner(), settings);
    // lastFailure holds only the last batch's error, which is empty when that batch succeeded.
    if (!executor.lastFailure.empty())
        m_errors.showErrorHeldBack(executor.lastFailure);
    writeImportLogs(projectFolder(details), runName, outcome.replies, nowLocal());
    return outcome;
}

} // namespace tessix

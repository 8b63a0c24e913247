/*
 * Refreshes the schema cache from the server. refreshSchemaCache starts one get-objects request on
 * the exclusive request; its completion callback hands the outcome to finish, which on success
 * parses the reply into the cache, tells the window and saves the file. The callback then hides
 * the wait indicator, re-enables the refresh commands and clears the task in every case.
 * refreshTableFields is the synchronous path for one table: it runs a probe that returns no rows
 * and replaces that table's cached columns with the ones the server reported. The window's own
 * reactions do nothing and return task id 0.
 */
#include "project/schema_refresh.h"

#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/schema_cache.h"
#include "project/schema_names.h"
#include "table/sql_text.h"
#include "table/type_names.h"
#include "util/reporter.h"
#include "util/strings.h"

namespace tessix {

int SchemaRefreshWindow::addTask(const std::string&, const std::string&) {
    return 0;
}
void SchemaRefreshWindow::clearTask(int) {}
void SchemaRefreshWindow::hidePleaseWait() {}
void SchemaRefreshWindow::setRefreshEnabled(bool) {}
void SchemaRefreshWindow::databasesListed(const std::string&) {}
void SchemaRefreshWindow::schemaRefreshed() {}

SchemaRefresh::SchemaRefresh(SchemaCache& cache, SchemaRefreshWindow& window, Reporter& reporter,
                             RequestWorkers& workers)
    : m_cache(cache), m_window(window), m_reporter(reporter), m_request(workers) {}

void SchemaRefresh::finish(AgentTable& request, const RequestOutcome& outcome) {
    switch (outcome.kind) {
    case RequestOutcome::Kind::Ok: {
        // The cache is refilled before the window hears of it, so the redraw sees the new objects;
        // the file is written last.
        const std::string databases = m_cache.parseObjectsReply(splitLines(request.replyText()), m_reporter);
        m_window.databasesListed(databases);
        m_window.schemaRefreshed();
        m_cache.saveSchemaCache(m_objectsFile, m_reporter);
        return;
    }
    case RequestOutcome::Kind::Failed:
        // Only Ok touches the cache, so a failed refresh keeps the previous objects.
        m_reporter.showError("ExecuteSql: " + outcome.message);
        return;
    case RequestOutcome::Kind::Cancelled:      // the cache keeps its contents
    case RequestOutcome::Kind::FailedAndShown: // the request has shown its failure
        return;
    }
}

bool SchemaRefresh::refreshSchemaCache(const AgentTable& settingsSource,
                                       const std::filesystem::path& objectsFile) {
    // A refresh under way keeps its objects file and task id, since nothing is changed before this
    // return.
    if (m_request.running())
        return false;
    auto request = std::make_shared<AgentTable>(m_reporter);
    // Only the connection settings come from the caller's object; the request runs on a new client
    // object.
    request->copySettingsFrom(settingsSource);
    // Stored before the start because finish, run later from the callback, saves to m_objectsFile.
    m_objectsFile = objectsFile;
    // Kept so the callback can clear this task when the request ends.
    m_taskId = m_window.addTask("Refreshing cache", "t5");
    m_window.setRefreshEnabled(false);
    return m_request.start(request, RequestOperation::GetDatabaseObjects,
                           [this](AgentTable& ended, const RequestOutcome& outcome) {
                               try {
                                   finish(ended, outcome);
                               } catch (const std::exception& error) {
                                   // The refresh must end (task cleared, commands enabled) whatever went
                                   // wrong.
                                   m_reporter.showError(error.what());
                               }
                               // These three steps run even when finish threw, so the refresh
                               // commands come back after any failure.
                               m_window.hidePleaseWait();
                               m_window.setRefreshEnabled(true);
                               m_window.clearTask(m_taskId);
                           });
}

std::string tableProbeStatement(const std::string& tableName) {
    // The condition is never true, so the server returns the column list and no rows; stripping
    // first keeps "[Orders]" from being quoted with its brackets.
    return "select * from " + quoteSqlIdentifier(stripBrackets(tableName)) + " where 1=2 ";
}

bool refreshTableFields(SchemaCache& cache, const AgentTable& settingsSource, const std::string& tableName,
                        const std::filesystem::path& objectsFile, Reporter& reporter) {
    AgentTable cds(reporter);
    cds.copySettingsFrom(settingsSource);
    cds.commandText = tableProbeStatement(tableName);
    const RequestOutcome outcome = outcomeOf(cds, cds.openResultSet());
    // A failed probe, or one without a result set, leaves both the cache and the file untouched.
    if (!outcome.succeeded() || !outcome.hasResultSet)
        return false;
    std::vector<std::pair<std::string, std::string>> columns;
    for (const Column& column : cds.table().columns()) {
        // The row number the agent puts in front of every result set is no column of the table.
        if (&column == &cds.table().columns().front() && column.name == "AutoRowId")
            continue;
        // Columns keep the order the server returned them in.
        columns.emplace_back(column.name, dataTypeToString(column.kind));
    }
    // A bracketed name would neither match the cached columns nor be found by later lookups.
    cache.replaceTableFields(stripBrackets(tableName), columns);
    cache.saveSchemaCache(objectsFile, reporter);
    return true;
}

} // namespace tessix

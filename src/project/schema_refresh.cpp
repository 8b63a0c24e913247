#include "project/schema_refresh.h"

#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/schema_cache.h"
#include "project/schema_names.h"
#include "table/sql_text.h"
#include "table/type_names.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tessix {

int SchemaRefreshWindow::addTask(const std::string&, const std::string&) {
    return 0;
}
void SchemaRefreshWindow::clearTask(int) {}
void SchemaRefreshWindow::hidePleaseWait() {}
void SchemaRefreshWindow::setRefreshEnabled(bool) {}
void SchemaRefreshWindow::databasesListed(const std::string&) {}
void SchemaRefreshWindow::schemaRefreshed() {}

struct SchemaRefresh::State {
    State(SchemaCache& cache, SchemaRefreshWindow& window, Reporter& reporter, RequestWorkers& workers)
        : cache(cache), window(window), reporter(reporter), workers(workers) {}

    SchemaCache& cache;
    SchemaRefreshWindow& window;
    Reporter& reporter;
    RequestWorkers& workers;

    std::atomic<bool> running{false};
    std::weak_ptr<AgentTable> client;
    int taskId = 0;
    std::filesystem::path objectsFile;
    std::mutex mutex;
    std::condition_variable finished;

    void finish(AgentTable& cds, const RequestOutcome& outcome);
    // Ends the running request once, whichever of finish and cancel comes first.
    void settle(const std::shared_ptr<std::atomic<bool>>& settled);
};

void SchemaRefresh::State::finish(AgentTable& cds, const RequestOutcome& outcome) {
    switch (outcome.kind) {
    case RequestOutcome::Kind::Ok: {
        const std::string databases = cache.parseObjectsReply(splitLines(cds.replyText()), reporter);
        window.databasesListed(databases);
        window.schemaRefreshed();
        cache.saveSchemaCache(objectsFile, reporter);
        return;
    }
    case RequestOutcome::Kind::Failed:
        reporter.showError("ExecuteSql: " + outcome.message);
        return;
    case RequestOutcome::Kind::Cancelled:      // the cancel reaction has ended the refresh
    case RequestOutcome::Kind::FailedAndShown: // the request has shown its failure
        return;
    }
}

void SchemaRefresh::State::settle(const std::shared_ptr<std::atomic<bool>>& settled) {
    if (settled->exchange(true))
        return;
    window.hidePleaseWait();
    window.setRefreshEnabled(true);
    window.clearTask(taskId);
    {
        std::lock_guard lock(mutex);
        running = false;
    }
    finished.notify_all();
}

SchemaRefresh::SchemaRefresh(SchemaCache& cache, SchemaRefreshWindow& window, Reporter& reporter,
                             RequestWorkers& workers)
    : m_state(std::make_shared<State>(cache, window, reporter, workers)) {}

SchemaRefresh::~SchemaRefresh() {
    cancel();
}

bool SchemaRefresh::refreshSchemaCache(const AgentTable& settingsSource,
                                       const std::filesystem::path& objectsFile) {
    if (m_state->running.exchange(true))
        return false;
    auto cds = std::make_shared<AgentTable>(m_state->reporter);
    cds->copySettingsFrom(settingsSource);
    m_state->client = cds;
    m_state->objectsFile = objectsFile;
    m_state->taskId = m_state->window.addTask("Refreshing cache", "t5");
    m_state->window.setRefreshEnabled(false);
    auto settled = std::make_shared<std::atomic<bool>>(false);
    // The callbacks hold no share of the state: once this object is gone they do nothing.
    std::weak_ptr<State> receiver = m_state;
    m_state->workers.start(
        cds, RequestOperation::GetDatabaseObjects,
        boundTo(receiver,
                [settled](State& state, AgentTable& client, const RequestOutcome& outcome) {
                    if (*settled)
                        return;
                    try {
                        state.finish(client, outcome);
                    } catch (const std::exception& error) {
                        // The refresh must end (task cleared, commands enabled) whatever went wrong.
                        state.reporter.showError(error.what());
                    }
                    state.settle(settled);
                }),
        [receiver, settled](AgentTable&) {
            if (std::shared_ptr<State> state = receiver.lock())
                state->settle(settled);
        });
    return true;
}

bool SchemaRefresh::running() const {
    return m_state->running;
}

void SchemaRefresh::cancel() {
    if (auto cds = m_state->client.lock())
        cds->cancel();
}

void SchemaRefresh::waitUntilFinished() {
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [this] { return !m_state->running; });
}

std::string tableProbeStatement(const std::string& tableName) {
    return "select * from " + quoteSqlIdentifier(stripBrackets(tableName)) + " where 1=2 ";
}

bool refreshTableFields(SchemaCache& cache, const AgentTable& settingsSource, const std::string& tableName,
                        const std::filesystem::path& objectsFile, Reporter& reporter) {
    AgentTable cds(reporter);
    cds.copySettingsFrom(settingsSource);
    cds.commandText = tableProbeStatement(tableName);
    const RequestOutcome outcome = outcomeOf(cds, cds.openResultSet());
    if (!outcome.succeeded() || !outcome.hasResultSet)
        return false;
    std::vector<std::pair<std::string, std::string>> columns;
    for (const Column& column : cds.table().columns()) {
        // The row number the agent puts in front of every result set is no column of the table.
        if (&column == &cds.table().columns().front() && column.name == "AutoRowId")
            continue;
        columns.emplace_back(column.name, dataTypeToString(column.kind));
    }
    // A bracketed name would neither match the cached columns nor be found by later lookups.
    cache.replaceTableFields(stripBrackets(tableName), columns);
    cache.saveSchemaCache(objectsFile, reporter);
    return true;
}

} // namespace tessix

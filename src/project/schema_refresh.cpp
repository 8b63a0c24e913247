#include "project/schema_refresh.h"

#include "client/agent_table.h"
#include "client/request_worker.h"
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
    // Cleared when the SchemaRefresh goes, so late callbacks touch nothing of it.
    SchemaCache* cache = nullptr;
    SchemaRefreshWindow* window = nullptr;
    Reporter* reporter = nullptr;

    std::atomic<bool> running{false};
    std::weak_ptr<AgentTable> client;
    int taskId = 0;
    std::filesystem::path objectsFile;
    std::mutex mutex;
    std::condition_variable finished;

    void finish(AgentTable& cds);
    // Ends the running request once, whichever of finish and cancel comes first.
    void settle(const std::shared_ptr<std::atomic<bool>>& settled);
};

void SchemaRefresh::State::finish(AgentTable& cds) {
    if (!cache)
        return;
    if (cds.ActionCanceled) {
        reporter->showInfo("cannot happend");
    } else if (!cds.ExceptionMessage.empty()) {
        reporter->showError("ExecuteSql: " + cds.ExceptionMessage);
    } else if (cds.ExceptionMessageL2.empty()) {
        const std::string databases = cache->ParseObjectsReply(splitLines(cds.ThreadResultStr()), *reporter);
        window->databasesListed(databases);
        window->schemaRefreshed();
        cache->SaveSchemaCache(objectsFile, *reporter);
    }
}

void SchemaRefresh::State::settle(const std::shared_ptr<std::atomic<bool>>& settled) {
    if (settled->exchange(true))
        return;
    if (window) {
        window->hidePleaseWait();
        window->setRefreshEnabled(true);
        window->clearTask(taskId);
    }
    {
        std::lock_guard lock(mutex);
        running = false;
    }
    finished.notify_all();
}

SchemaRefresh::SchemaRefresh(SchemaCache& cache, SchemaRefreshWindow& window, Reporter& reporter)
    : m_state(std::make_shared<State>()) {
    m_state->cache = &cache;
    m_state->window = &window;
    m_state->reporter = &reporter;
}

SchemaRefresh::~SchemaRefresh() {
    cancel();
    m_state->cache = nullptr;
    m_state->window = nullptr;
    m_state->reporter = nullptr;
}

bool SchemaRefresh::RefreshSchemaCache(const AgentTable& settingsSource,
                                       const std::filesystem::path& objectsFile) {
    if (m_state->running.exchange(true))
        return false;
    auto cds = std::make_shared<AgentTable>(*m_state->reporter);
    cds->GetSettingsFrom(settingsSource);
    m_state->client = cds;
    m_state->objectsFile = objectsFile;
    m_state->taskId = m_state->window->addTask("Refreshing cache", "t5");
    m_state->window->setRefreshEnabled(false);
    auto settled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<State> state = m_state;
    RequestWorker::Create(
        cds, RequestOperation::GetDatabaseObjects,
        [state, settled](AgentTable& client) {
            if (*settled)
                return;
            try {
                state->finish(client);
            } catch (const std::exception& error) {
                // The refresh must end (task cleared, commands enabled) whatever went wrong on the way.
                if (state->reporter)
                    state->reporter->showError(error.what());
            }
            state->settle(settled);
        },
        [state, settled](AgentTable&) { state->settle(settled); });
    return true;
}

bool SchemaRefresh::running() const {
    return m_state->running;
}

void SchemaRefresh::cancel() {
    if (auto cds = m_state->client.lock())
        cds->Cancel();
}

void SchemaRefresh::waitUntilFinished() {
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [this] { return !m_state->running; });
}

std::string tableProbeStatement(const std::string& tableName) {
    return "select * from " + quoteSqlIdentifier(StripBrackets(tableName)) + " where 1=2 ";
}

bool RefreshTableFields(SchemaCache& cache, const AgentTable& settingsSource, const std::string& tableName,
                        const std::filesystem::path& objectsFile, Reporter& reporter) {
    AgentTable cds(reporter);
    cds.GetSettingsFrom(settingsSource);
    cds.MssqlCommandText = tableProbeStatement(tableName);
    if (!cds.WebApp_OpenResultSet() || !cds.ExceptionMessageL2.empty() || !cds.HasResultSet)
        return false;
    std::vector<std::pair<std::string, std::string>> columns;
    for (const Column& column : cds.table().columns()) {
        // The row number the agent puts in front of every result set is no column of the table.
        if (&column == &cds.table().columns().front() && column.name == "AutoRowId")
            continue;
        columns.emplace_back(column.name, DataTypeToString(column.kind));
    }
    // A bracketed name would neither match the cached columns nor be found by later lookups.
    cache.replaceTableFields(StripBrackets(tableName), columns);
    cache.SaveSchemaCache(objectsFile, reporter);
    return true;
}

} // namespace tessix

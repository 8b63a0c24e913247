#pragma once

#include "client/exclusive_request.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tessix {

class Reporter;
class RequestWorkers;
class SchemaCache;
class AgentTable;

// The main window's side of a schema refresh; every reaction does nothing unless overridden.
class SchemaRefreshWindow {
public:
    virtual ~SchemaRefreshWindow() = default;
    // Registers a task in the active-task list; its id.
    virtual int addTask(const std::string& text, const std::string& group);
    virtual void clearTask(int taskId);
    virtual void hidePleaseWait();
    // Enables or disables the refresh commands (disabled while a refresh runs).
    virtual void setRefreshEnabled(bool enabled);
    // The database names a refresh listed (lines joined with CR LF).
    virtual void databasesListed(const std::string& databases);
    // The cache was replaced: redraw the object panel and tree, let the backup window re-read.
    virtual void schemaRefreshed();
};

// The asynchronous refresh of a schema cache: one "get_db_objects" request on a request worker, parsed and
// saved in the finish callback. Callbacks run where the workers' dispatcher runs them; destroying the object
// cancels a running refresh and waits for an end already under way, and it must outlive nothing it refers
// to. Callbacks that come after it is gone are dropped.
class SchemaRefresh {
public:
    SchemaRefresh(SchemaCache& cache, SchemaRefreshWindow& window, Reporter& reporter,
                  RequestWorkers& workers);
    SchemaRefresh(const SchemaRefresh&) = delete;
    SchemaRefresh& operator=(const SchemaRefresh&) = delete;

    // Starts a refresh with a new client object taking `settingsSource`'s connection settings, writing
    // `objectsFile` when the reply arrives; false (doing nothing) while a refresh runs.
    bool refreshSchemaCache(const AgentTable& settingsSource, const std::filesystem::path& objectsFile);
    bool running() const { return m_request.running(); }
    // Cancels the running refresh (the cache keeps its contents).
    void cancel() { m_request.cancel(); }
    // Blocks until no refresh runs. Never call it on the workers' dispatcher's thread.
    void waitUntilFinished() { m_request.waitUntilFinished(); }

private:
    void finish(AgentTable& request, const RequestOutcome& outcome);

    SchemaCache& m_cache;
    SchemaRefreshWindow& m_window;
    Reporter& m_reporter;
    int m_taskId = 0;
    std::filesystem::path m_objectsFile;
    // Last, so that a refresh cancelled when this object goes ends while the rest is still there.
    ExclusiveRequest m_request;
};

// Replaces the cached columns of `tableName` (brackets stripped) by a fresh probe of the server through a
// client object with `settingsSource`'s settings, then saves the cache to `objectsFile`. False, leaving the
// cache as it was, when the probe failed (the client object has reported why).
bool refreshTableFields(SchemaCache& cache, const AgentTable& settingsSource, const std::string& tableName,
                        const std::filesystem::path& objectsFile, Reporter& reporter);

// The probe statement of refreshTableFields: the bracketed name with "]" doubled, so a name cannot end the
// bracket early.
std::string tableProbeStatement(const std::string& tableName);

} // namespace tessix

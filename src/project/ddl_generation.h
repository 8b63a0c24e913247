#pragma once

#include "client/exclusive_request.h"
#include "util/date_time.h"

#include <memory>
#include <string>
#include <string_view>

namespace tessix {

class AgentTable;
class Reporter;
class RequestWorkers;
struct ProjectDetails;

// How a generation of the database text ended.
struct DdlGenerationResult {
    enum class Kind { Written, Failed, Cancelled };
    Kind kind = Kind::Failed;
    std::string message;     // why it failed; empty otherwise
    std::string ddlFile;     // the file written (or that would have been)
    std::string historyCopy; // its time-stamped copy; empty unless written
    int objectCount = 0;     // the objects of the text written
};

// The main window's side of a database-text generation; every reaction does nothing unless overridden.
class DdlGenerationWindow {
public:
    virtual ~DdlGenerationWindow() = default;
    // Registers a task in the active-task list; its id.
    virtual int addDdlTask(const std::string& text, const std::string& group);
    virtual void clearDdlTask(int taskId);
    // Status field 0.
    virtual void setStatusText(const std::string& text);
    // A generation started (its task is registered).
    virtual void ddlGenerationStarted();
    // The generation ended: written (the file and its time-stamped copy exist), failed or cancelled.
    virtual void ddlGenerationFinished(const DdlGenerationResult& result);
};

// Which side of a comparison a generation writes: the open project's text (left) or another project's
// (right). The sides differ in their task group, their status text and the notice of a second start.
struct DdlGenerationSide {
    std::string taskGroup;
    std::string statusText;
    std::string busyNotice;
};

// The open project's side: group "ti", "Generating schema", "already refreshing left side".
const DdlGenerationSide& leftDdlSide();
// Another project's side: group "te", "Generating schema (external)", "already refreshing right side".
const DdlGenerationSide& rightDdlSide();

// The asynchronous generation of a project's database text ("MsSqlDdl.sql"): one "get_db_schema" request on
// a request worker, saved with a time-stamped copy in the finish callback. Callbacks run where the workers'
// dispatcher runs them; destroying the object cancels a running generation and waits for an end already
// under way. Callbacks that come after it is gone are dropped.
class DdlGeneration {
public:
    DdlGeneration(DdlGenerationWindow& window, Reporter& reporter, RequestWorkers& workers,
                  const DdlGenerationSide& side = leftDdlSide());
    DdlGeneration(const DdlGeneration&) = delete;
    DdlGeneration& operator=(const DdlGeneration&) = delete;

    // Starts the generation for the project of `details` through a new client object with
    // `settingsSource`'s connection settings and the project folder as its settings folder. While one
    // runs: the side's busy notice ("already refreshing left side") and false.
    bool start(const AgentTable& settingsSource, const ProjectDetails& details);
    // True from start until the window has heard how the generation ended.
    bool running() const { return m_request.running(); }
    // Cancels the running generation: status "ready", task cleared, a Cancelled result; files untouched.
    void cancel() { m_request.cancel(); }
    // Blocks until no generation runs. Never call it on the workers' dispatcher's thread.
    void waitUntilFinished() { m_request.waitUntilFinished(); }

private:
    DdlGenerationResult finish(AgentTable& request, const RequestOutcome& outcome);

    DdlGenerationWindow& m_window;
    Reporter& m_reporter;
    const DdlGenerationSide& m_side;
    int m_taskId = 0;
    std::string m_ddlFile;
    // Last, so that a generation cancelled when this object goes ends while the rest is still there.
    ExclusiveRequest m_request;
};

// The name of a DDL file's history copy made at `when`: "MsSqlDdl.sql" ->
// "MsSqlDdl_20240131_142501_007.sql".
std::string ddlHistoryCopyName(const std::string& ddlFile, DateValue when);

// Writes the reply as the DDL file (UTF-8 with byte-order mark, CR LF line ends) and as its history copy
// made at `when`, each replaced in one step; returns the copy's path. Throws Error when a file cannot be
// written.
std::string saveDdlText(const std::string& ddlFile, const std::string& replyText, DateValue when);

// The number of objects in a DDL text: its lines that begin with "OBJECT: ".
int countDdlObjects(std::string_view ddlText);

} // namespace tessix

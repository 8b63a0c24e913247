/*
 * Runs one "get database DDL" request through an ExclusiveRequest and turns its outcome into a
 * DdlGenerationResult. start refuses while a request runs, copies the caller's connection settings
 * into a new client object and registers a task with the window. The completion callback then
 * calls finish, which saves the reply to the DDL file and a time-stamped copy. It then updates the
 * status, clears the task and tells the window last. m_ddlFile and m_taskId are set in start and
 * read in that callback.
 */
#include "project/ddl_generation.h"

#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/project_details.h"
#include "util/file_names.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

namespace {} // namespace

// Function-local statics live for the whole program, so the reference that DdlGeneration keeps in
// m_side stays valid.
const DdlGenerationSide& leftDdlSide() {
    static const DdlGenerationSide side{"ti", "Generating schema", "already refreshing left side"};
    return side;
}

const DdlGenerationSide& rightDdlSide() {
    static const DdlGenerationSide side{"te", "Generating schema (external)",
                                        "already refreshing right side"};
    return side;
}

// Default window reactions do nothing; the task id 0 is handed back to clearDdlTask unchanged.
int DdlGenerationWindow::addDdlTask(const std::string&, const std::string&) {
    return 0;
}
void DdlGenerationWindow::clearDdlTask(int) {}
void DdlGenerationWindow::setStatusText(const std::string&) {}
void DdlGenerationWindow::ddlGenerationStarted() {}
void DdlGenerationWindow::ddlGenerationFinished(const DdlGenerationResult&) {}

DdlGeneration::DdlGeneration(DdlGenerationWindow& window, Reporter& reporter, RequestWorkers& workers,
                             const DdlGenerationSide& side)
    : m_window(window), m_reporter(reporter), m_side(side), m_request(workers) {}

DdlGenerationResult DdlGeneration::finish(AgentTable& request, const RequestOutcome& outcome) {
    // kind starts as Failed, so each early return below reports a failure unless it sets another
    // kind.
    DdlGenerationResult result;
    result.ddlFile = m_ddlFile;
    switch (outcome.kind) {
    case RequestOutcome::Kind::Ok:
        break;
    case RequestOutcome::Kind::Failed:
        // Failed is shown here; FailedAndShown only records the message, because it was already
        // shown once.
        m_reporter.showError(outcome.message);
        result.message = outcome.message;
        return result;
    case RequestOutcome::Kind::FailedAndShown:
        result.message = outcome.message;
        return result;
    case RequestOutcome::Kind::Cancelled:
        result.kind = DdlGenerationResult::Kind::Cancelled;
        return result;
    }
    // A write error is shown, and the result stays Failed with the error text. The object count is
    // taken only after both files are written.
    try {
        result.historyCopy = saveDdlText(m_ddlFile, request.replyText(), nowLocal());
    } catch (const std::exception& error) {
        m_reporter.showError(error.what());
        result.message = error.what();
        return result;
    }
    result.kind = DdlGenerationResult::Kind::Written;
    result.objectCount = countDdlObjects(request.replyText());
    return result;
}

bool DdlGeneration::start(const AgentTable& settingsSource, const ProjectDetails& details) {
    // A second start while one runs only shows the side's busy notice; nothing else is changed.
    if (m_request.running()) {
        m_reporter.showNotice(m_side.busyNotice);
        return false;
    }
    // A fresh client object keeps the caller's object untouched; only its settings folder is
    // pointed at the project folder.
    auto request = std::make_shared<AgentTable>(m_reporter);
    request->copySettingsFrom(settingsSource);
    request->settings().settingsFolder = projectFolder(details);
    // Recorded before the request starts, because finish reads it in the callback.
    m_ddlFile = details.ddlFn;
    m_window.setStatusText(m_side.statusText);
    m_taskId = m_window.addDdlTask("Generating schema...", m_side.taskGroup);
    m_window.ddlGenerationStarted();
    return m_request.start(
        request, RequestOperation::GetDatabaseDDL, [this](AgentTable& ended, const RequestOutcome& outcome) {
            const DdlGenerationResult result = finish(ended, outcome);
            // Any end other than a cancel, a failure included, shows "done".
            m_window.setStatusText(result.kind == DdlGenerationResult::Kind::Cancelled ? "ready" : "done");
            m_window.clearDdlTask(m_taskId);
            // The window hears of the end before a waiter wakes, so that the waiter
            // finds the result recorded.
            m_window.ddlGenerationFinished(result);
        });
}

std::string ddlHistoryCopyName(const std::string& ddlFile, DateValue when) {
    return timeStampedFileName(ddlFile, when);
}

std::string saveDdlText(const std::string& ddlFile, const std::string& replyText, DateValue when) {
    const std::vector<std::string> lines = splitLines(replyText);
    // The main file is written first; if that throws, no history copy is written.
    const std::string copy = ddlHistoryCopyName(ddlFile, when);
    writeTextFileLines(ddlFile, lines);
    writeTextFileLines(copy, lines);
    return copy;
}

int countDdlObjects(std::string_view ddlText) {
    int count = 0;
    // Only lines whose very start is "OBJECT: " count, so an indented marker is not counted.
    forEachLine(ddlText, [&count](std::string_view line) {
        if (line.starts_with("OBJECT: "))
            ++count;
    });
    return count;
}

} // namespace tessix

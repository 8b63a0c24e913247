/*
 * Runs the main query statement. execute checks that a project is open and no main query is busy,
 * records the statement in the history when the check asks for it, and turns away over-large,
 * backup and blank statements. executeStatement then sets the main client's busy flag, shows the
 * please-wait panel, registers a task and starts an OpenResultSet request on a worker. The finish
 * callback, bound to the page object, lands in showStatementResult, which reports the outcome and
 * then drops the panel, clears the busy flag and frees the task's agent table. The busy flag is
 * the shared state that stops a second statement from starting; onCancelled resets it as well.
 */
#include "ui/results/sql_execution.h"

#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/project_operations.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/workspace_services.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/utf8.h"
#include "workspace/results/execution_rules.h"
#include "workspace/results/sql_history.h"
#include "workspace/shell/task_list.h"

namespace tessix {

namespace {

// Task captions carry at most this many characters of the statement, counted as decoded UTF-8
// characters, not bytes.
constexpr size_t kTaskTextLength = 100;

// The first `count` characters.
std::string firstCharacters(std::string_view text, size_t count) {
    // Advances by each decoded character's byte length; for "héllo" with count 2 it adds 1 byte
    // for "h" and 2 for "é", returning the 3 bytes "hé". The size check stops early on shorter
    // text.
    size_t bytes = 0;
    for (size_t i = 0; i < count && bytes < text.size(); ++i)
        bytes += decodeUtf8Char(text.substr(bytes)).length;
    return std::string(text.substr(0, bytes));
}

} // namespace

SqlExecution::SqlExecution(WorkspaceServices& services, SqlHistory& history, QObject& page,
                           ResultSink showResult, std::function<void()> startBackup)
    : m_services(services), m_history(history), m_page(page), m_showResult(std::move(showResult)),
      m_startBackup(std::move(startBackup)) {}

bool SqlExecution::working() const {
    return m_services.mainClient().requestState().busy;
}

void SqlExecution::execute(const std::string& statement, const std::string& blankNotice) {
    // While a main query runs, a second request returns here and nothing is queued.
    if (!m_services.ensureProjectOpen() || working())
        return;
    // The history entry is written before the size check, so a statement later refused as too
    // large is still recorded when the check asks for it.
    const StatementCheck check = checkStatement(statement);
    if (check.recordInHistory)
        m_history.addToSqlHistory(statement);
    if (check.tooLarge) {
        m_services.reporter().showError("Sql statement is too large");
        return;
    }
    if (check.startsBackup) {
        m_startBackup();
        return;
    }
    if (trim(statement).empty()) {
        m_services.setStatusText(QString::fromStdString(blankNotice));
        return;
    }
    // A throw while starting would otherwise leave the busy flag set and the panel up, blocking
    // every later statement; the handler undoes both before reporting.
    try {
        executeStatement(statement);
    } catch (const std::exception& error) {
        m_services.mainClient().requestState().busy = false;
        m_services.setMainPleaseWait(0, {});
        m_services.reporter().showError(std::string("exc=") + error.what());
    }
}

void SqlExecution::executeStatement(const std::string& statement) {
    const std::string trimmed = trim(statement);
    // executeStatement is public and can be called without execute, so it repeats the blank test.
    if (trimmed.empty())
        return;
    // Set first, so working() already reports busy while the request is being set up.
    m_services.mainClient().requestState().busy = true;
    std::shared_ptr<AgentTable> request = m_services.newRequestClient();
    m_services.setMainPleaseWait(1, "Executing command. Please wait...");
    // The caption is trimmed again because a cut at 100 characters can end on whitespace.
    m_services.tasks().addTask("ExecSql: " + trim(firstCharacters(trimmed, kTaskTextLength)), "t0", request);
    m_services.setStatusText({});
    request->commandText = trimmed;
    m_services.requestWorkers().start(
        request, RequestOperation::OpenResultSet,
        boundTo(&m_page, [this, trimmed](AgentTable& finished, const RequestOutcome& outcome) {
            // The lambda captures the trimmed copy, so the statement handed to the result sink is
            // the text that was sent.
            showStatementResult(finished, outcome, trimmed);
        }));
}

void SqlExecution::showStatementResult(AgentTable& request, const RequestOutcome& outcome,
                                       const std::string& statement) {
    switch (outcome.kind) {
    case RequestOutcome::Kind::Ok:
        showLoaded(request, outcome, statement);
        break;
    case RequestOutcome::Kind::Failed:
        m_services.reporter().showError("ExecuteSql: " + outcome.message);
        break;
    case RequestOutcome::Kind::Cancelled:      // the cancel reaction has told the user
    case RequestOutcome::Kind::FailedAndShown: // the request has shown its failure
        break;
    }
    // Runs after every outcome kind, cancelled and already-shown failures included, so a finished
    // request never leaves the busy flag or the panel set.
    m_services.setMainPleaseWait(0, {});
    m_services.mainClient().requestState().busy = false;
    // The agent table is freed only after the outcome has been handled, so showLoaded and the sink
    // still see a live table.
    m_services.tasks().clearTaskAndFreeAgentTable(request);
}

void SqlExecution::showLoaded(AgentTable& request, const RequestOutcome& outcome,
                              const std::string& statement) {
    if (!outcome.hasResultSet) {
        m_services.setStatusText({});
        return;
    }
    const Table& table = request.table();
    // The row count text is shown only for an open table; otherwise the status text is emptied.
    m_services.setStatusText(table.isOpen() ? QString::fromStdString(rowCountText(
                                                  table.rowCount(), request.settings().mssqlConnectionString))
                                            : QString());
    m_showResult(request, statement);
}

void SqlExecution::onCancelled(AgentTable& request) {
    const QString notice =
        QString::fromStdString(cancelNotice(request.settings().mssqlConnectionString, request.commandText));
    m_services.setStatusText(notice);
    m_services.logMessage(notice);
    m_services.setMainPleaseWait(0, {});
    // Unlike a finished request, a cancel clears the task without freeing its agent table.
    m_services.tasks().clearTask(request);
    m_services.mainClient().requestState().busy = false;
}

} // namespace tessix

#pragma once

#include "client/request_outcome.h"

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace tessix {

class AgentTable;
class SqlHistory;
class WorkspaceServices;

// The main query: runs a statement on a request worker ("ExecSql: " task in group "t0", the main please-wait
// panel) and hands a loaded result to the result views.
class SqlExecution {
public:
    // Shows a loaded result: the request's table, the statement that produced it.
    using ResultSink = std::function<void(AgentTable& request, const std::string& statement)>;

    // Results go to the page; those that arrive after the page is gone are dropped. A statement beginning
    // with "backup_database" runs nothing and calls `startBackup` instead.
    SqlExecution(WorkspaceServices& services, SqlHistory& history, QObject& page, ResultSink showResult,
                 std::function<void()> startBackup);

    // bExecuteSqlClick for a statement already chosen (selection, whole page or custom statement); a blank
    // one runs nothing and puts `blankNotice` in the status bar.
    void execute(const std::string& statement, const std::string& blankNotice);
    // Starts the request of a statement; a blank one runs nothing.
    void executeStatement(const std::string& statement);
    // The finish callback of the request (on the GUI thread).
    void showStatementResult(AgentTable& request, const RequestOutcome& outcome,
                             const std::string& statement);
    // The owner's reaction to a cancel of group "t0".
    void onCancelled(AgentTable& request);

    // A main query runs (the busy flag of the main client's request state).
    bool working() const;

private:
    void showLoaded(AgentTable& request, const RequestOutcome& outcome, const std::string& statement);

    WorkspaceServices& m_services;
    SqlHistory& m_history;
    QObject& m_page;
    ResultSink m_showResult;
    std::function<void()> m_startBackup;
};

} // namespace tessix

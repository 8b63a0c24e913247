#pragma once

#include "client/request_outcome.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QObject;

namespace tessix {

class AgentTable;
class SqlHistory;
class WorkspaceServices;

// What bExecuteSqlClick decides about a statement before anything runs.
struct StatementCheck {
    bool recordInHistory = false; // fewer than 1000 characters
    bool tooLarge = false;        // 10001 characters or more: "Sql statement is too large"
    bool startsBackup = false;    // begins with "backup_database"
};

// The rules of bExecuteSqlClick for a statement (lengths counted in characters).
StatementCheck checkStatement(const std::string& statement);

// What the desktop says after the main query was cancelled. The server undoes an interrupted statement;
// on SQL Server a batch not wrapped in a transaction of its own keeps what its finished statements did.
std::string cancelNotice(std::string_view connectionString, std::string_view statement);

// The status text of a loaded result: "N rows", or "first N rows" when the agent's page cut the result
// set at its row cap (the count equals the cap of the page the connection string goes to).
std::string rowCountText(size_t rows, std::string_view connectionString);

// The main query: runs a statement on a request worker ("ExecSql: " task in group "t0", the main please-wait
// panel) and hands a loaded result to the result views.
class SqlExecution {
public:
    // Shows a loaded result: the request's table, the statement that produced it.
    using ResultSink = std::function<void(AgentTable& request, const std::string& statement)>;

    // Results go to the page; those that arrive after the page is gone are dropped.
    SqlExecution(WorkspaceServices& services, SqlHistory& history, QObject& page, ResultSink showResult);

    // bExecuteSqlClick for a statement already chosen (selection, whole page or custom statement); a blank
    // one runs nothing and puts `blankNotice` in the status bar.
    void execute(const std::string& statement, const std::string& blankNotice);
    // Starts the request of a statement; a blank one runs nothing.
    void ExecuteStatement(const std::string& statement);
    // The finish callback of the request (on the GUI thread).
    void ShowStatementResult(AgentTable& request, const RequestOutcome& outcome,
                             const std::string& statement);
    // The owner's reaction to a cancel of group "t0".
    void onCancelled(AgentTable& request);

    // A main query runs (WorkingXX2 of the main client).
    bool working() const;

private:
    void showLoaded(AgentTable& request, const RequestOutcome& outcome, const std::string& statement);

    WorkspaceServices& m_services;
    SqlHistory& m_history;
    QObject& m_page;
    ResultSink m_showResult;
};

} // namespace tessix

#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace tessix {

class ProjectController;
class ProjectQuestions;
class Reporter;
class RequestWorkers;
class AgentTable;
class CommandLine;
class LocalDatabases;
class SchemaGenerationPanel;
class TaskList;

// What the main window offers its pages and panels (all on the GUI thread).
class WorkspaceServices {
public:
    virtual ~WorkspaceServices() = default;

    virtual TaskList& tasks() = 0;
    virtual Reporter& reporter() = 0;
    virtual ProjectQuestions& questions() = 0;
    // The owner of every request worker.
    virtual RequestWorkers& requestWorkers() = 0;

    // The main please-wait panel: state 1 shows it (with the message when not empty), others hide it.
    virtual void setMainPleaseWait(int state, const QString& message) = 0;
    // Status bar field 0.
    virtual void setStatusText(const QString& text) = 0;
    // A passing notice that takes no focus.
    virtual void showAlert(const QString& text) = 0;
    // A line on top of the messages panel.
    virtual void logMessage(const QString& text) = 0;

    // The project side: the open project, its schema cache and DDL file, opening and switching.
    virtual ProjectController& projectController() = 0;
    // A project is open (its details are active).
    virtual bool projectActive() const = 0;
    // Opens the project dialog when no project is open; true when one is open afterwards.
    virtual bool ensureProjectOpen() = 0;
    // The main client object (cdsExecSql), whose connection settings every request copies.
    virtual AgentTable& mainClient() = 0;
    // A fresh client object for one request: the main client's connection settings, the project folder for
    // its files.
    virtual std::shared_ptr<AgentTable> newRequestClient() = 0;
    // Writes the column widths of the result grids to the open project's file (nothing without a project).
    virtual void saveColumnSizes(const std::vector<std::string>& lines) = 0;
    // The program's command-line arguments.
    virtual const CommandLine& commandLine() const = 0;
    // The project dialog (the project list window).
    virtual void openProjectManager() = 0;
    // Starts another copy of the program with the arguments of a new session plus `extraArguments`.
    virtual void startNewSession(const QStringList& extraArguments) = 0;
    // "Generate Database Schema": the progress of the generations of the database texts.
    virtual SchemaGenerationPanel& schemaGenerationPanel() = 0;
    // This machine's databases for the connection frames; throws Error when the program provides none.
    virtual LocalDatabases& localDatabases() = 0;
};

} // namespace tessix

#pragma once

#include "project/ddl_generation.h"
#include "project/ddl_index.h"
#include "project/form_settings_store.h"
#include "project/project_details.h"
#include "project/schema_cache.h"
#include "project/schema_refresh.h"

#include <memory>
#include <string>

namespace tessix {

class PropertyHost;
class ProjectWindow;
struct OpenedProject;
class Reporter;
class AgentTable;
class ProjectList;
class RequestWorkers;

// The store entries of the main window's two settings stores.
void configureMainWindowStores(FormSettingsStore& applicationSettings, FormSettingsStore& projectSettings);

// What the window title gets after its title at start, and the status bar's project field, for a project.
std::string projectTitleSuffix(const Project& project);
std::string projectStatusText(const Project& project);

// The project side of the main window: opens, closes and switches projects, keeps the open project's
// details, settings stores, schema cache and DDL index, and drives the window through ProjectWindow.
// Everything runs on the window's thread.
class ProjectController {
public:
    // Schema refreshes run on `workers`.
    ProjectController(ProjectList& projects, PropertyHost& mainForm, ProjectWindow& window,
                      Reporter& reporter, RequestWorkers& workers);
    ~ProjectController();
    ProjectController(const ProjectController&) = delete;
    ProjectController& operator=(const ProjectController&) = delete;

    ProjectList& projects() const { return m_projects; }
    ProjectDetails currentDetails;
    SchemaCache& schemaCache() { return m_schemaCache; }
    FormSettingsStore& applicationSettings() { return m_applicationSettings; }
    FormSettingsStore& projectSettings() { return m_projectSettings; }
    // The main query client, configured for the open project.
    AgentTable& mainClient() { return *m_mainClient; }
    SchemaRefresh& schemaRefresh() { return *m_schemaRefresh; }
    DdlGeneration& ddlGeneration() { return *m_ddlGeneration; }
    // Set while a project opens or closes (query pages then keep their own reactions back).
    bool projectLoading = false;
    // Set by the comparison setup while it opens a project: no schema refresh is started.
    bool comparisonSetupOpening = false;

    // Reads the project list, lists its agents in "edTunnels" and moves older project folders.
    void loadProjects();
    // Opens the project at `index` after closing the open one; false when the close was refused. Throws
    // Error for a project whose connection type is not a number (the project then stays half open, as
    // the window shows the error and the project dialog).
    bool openProject(int index);
    // Opens the project of this name; false when there is none.
    bool openProjectByName(const std::string& name);
    // Saves and closes the open project; refused ("You cannot switch away ...") while tasks run.
    bool closeCurrentProject();
    // Opens the project of the same agent on `database`, creating it from the open one when there is none.
    void switchDatabase(const std::string& database);
    // Starts the schema refresh of the open project; false when one runs already or none is open.
    bool refreshSchemaCache();
    // The "Refresh Schema" command: the alert "already refreshing cache" while a refresh runs, else a
    // refresh and the generation of the database text.
    void refreshSchemaCommand();
    // Starts the generation of the open project's database text ("MsSqlDdl.sql") with the main client's
    // settings; false when none is open or one runs already (that one says so).
    bool generateDdl();
    // Replaces the cached columns of one table by a probe of the server (blocking).
    bool refreshTableFields(const std::string& tableName);
    // The object's text and script from the open project's DDL file.
    std::string getObjectDdl(const std::string& objectName);
    std::string getObjectScript(const std::string& objectName, bool asAlter);

private:
    class RefreshWindow;

    // Reads the project's files, noting in `opened` what was found.
    void loadProjectFiles(OpenedProject& opened);
    void showDatabasesFromSettings();

    ProjectList& m_projects;
    PropertyHost& m_mainForm;
    ProjectWindow& m_window;
    Reporter& m_reporter;
    SchemaCache m_schemaCache;
    DdlIndex m_ddlIndex;
    FormSettingsStore m_applicationSettings;
    FormSettingsStore m_projectSettings;
    std::unique_ptr<AgentTable> m_mainClient;
    std::unique_ptr<RefreshWindow> m_refreshWindow;
    std::unique_ptr<SchemaRefresh> m_schemaRefresh;
    // Last, so that it ends (and tells the window) before the rest goes.
    std::unique_ptr<DdlGeneration> m_ddlGeneration;
};

} // namespace tessix

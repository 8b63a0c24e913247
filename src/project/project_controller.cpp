/*
 * Runs the project lifecycle behind the main window. openProject closes the current project,
 * applies defaults, derives the project's details and folder, reloads its settings.ini and
 * configures the main client. loadProjectFiles then reads or regenerates the schema cache and DDL
 * file and restores column sizes and backup state. closeCurrentProject saves the settings and
 * clears that state. switchDatabase reuses or clones a project for another database on the same
 * agent and reopens it. currentProjectIndex and currentDetails are the shared state every command
 * checks, and the refresh reports back through RefreshWindow into ProjectWindow.
 */
#include "project/project_controller.h"

#include "client/agent_table.h"
#include "project/connection_string.h"
#include "project/file_times.h"
#include "project/named_lock.h"
#include "project/program_settings.h"
#include "project/project_client.h"
#include "project/project_list.h"
#include "project/project_window.h"
#include "project/property_host.h"
#include "protocol/agent_request.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <algorithm>
#include <filesystem>

namespace tessix {

namespace {

// Main-form component names; every write checks first that the control exists.
constexpr const char* kLastSelectedProject = "edLastSelectedProject";
constexpr const char* kTunnels = "edTunnels";
constexpr const char* kColumnSizes = "edColumnSizes";
constexpr const char* kDatabases = "edDatabases";

// Errors count as absent, because the error_code overload reports instead of throwing.
bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Forms without the control are skipped, so the controller works with hosts that lack it.
void setLines(PropertyHost& host, const char* component, const std::vector<std::string>& lines) {
    if (host.kindOf(component) != ControlKind::Missing)
        host.setLines(component, lines);
}

void setText(PropertyHost& host, const char* component, const std::string& text) {
    if (host.kindOf(component) != ControlKind::Missing)
        host.setText(component, text);
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
    // Byte-wise ordering, so case matters: "B" sorts before "a".
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Clears projectLoading and ends the loading display however the open sequence ends.
class LoadingScope {
public:
    // The destructor clears the flag and ends the display, so an exception during opening still
    // ends loading.
    LoadingScope(bool& loading, ProjectWindow& window) : m_loading(loading), m_window(window) {
        m_window.beginLoading("Loading project");
        m_loading = true;
    }
    ~LoadingScope() {
        m_loading = false;
        m_window.endLoading();
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& m_loading;
    ProjectWindow& m_window;
};

// A SQLite project has no server and no database list: its file says where the data is.
std::string serverAndDatabaseText(const Project& project) {
    // A compact-page string gives " :: file: [path]"; any other gives " :: server: [S] ::
    // database: [D]".
    if (usesCompactPage(project.type1ConnectionString))
        return " :: file: [" + databaseFileFromConnectionString(project.type1ConnectionString) + "]";
    return " :: server: [" + serverFromConnectionString(project.type1ConnectionString) + "]" +
           " :: database: [" + project.defaultDatabase + "]";
}

} // namespace

// Passes the refresh's reactions to the window; the database names also go to the project settings.
class ProjectController::RefreshWindow : public SchemaRefreshWindow {
public:
    explicit RefreshWindow(ProjectController& owner) : m_owner(owner) {}
    int addTask(const std::string& text, const std::string& group) override {
        return m_owner.m_window.addTask(text, group);
    }
    void clearTask(int taskId) override { m_owner.m_window.clearTask(taskId); }
    void hidePleaseWait() override { m_owner.m_window.hidePleaseWait(); }
    void setRefreshEnabled(bool enabled) override { m_owner.m_window.setRefreshEnabled(enabled); }
    void databasesListed(const std::string& databases) override {
        // Database names arrive as one text; they are split, sorted into the settings control, and
        // the window list is rebuilt from that control.
        setLines(m_owner.m_mainForm, kDatabases, sorted(splitLines(databases)));
        m_owner.showDatabasesFromSettings();
    }
    void schemaRefreshed() override { m_owner.m_window.schemaRefreshed(); }

private:
    ProjectController& m_owner;
};

void configureMainWindowStores(FormSettingsStore& applicationSettings, FormSettingsStore& projectSettings) {
    // The application store holds window-wide values and the list of program settings.
    applicationSettings.singleProjectMode = true;
    applicationSettings.saveFormSize = true;
    applicationSettings.propertiesList = {"edLastSelectedProject.Text", "edSplitterHeight.Value",
                                          "edWorkStationId.Text", "edTunnels.Items"};
    // The program settings come last, the diff tool first among them, as older files have them.
    for (std::string& entry : storedSettingEntries())
        applicationSettings.propertiesList.push_back(std::move(entry));
    // The project store holds per-project lists and is written to a project's settings.ini once
    // openProject sets projectFn.
    projectSettings.singleProjectMode = false;
    projectSettings.saveFormSize = false;
    projectSettings.propertiesList = {"edBackupRelativePath.Text", "edLastSQL.Lines",
                                      "edNewBackupTables.Lines",   "cbEditors.Items",
                                      "edSimilarProjects.Items",   "edDatabases.Lines"};
}

std::string projectTitleSuffix(const Project& project) {
    // For example, "Sales" on a string naming server db1 with database Main gives " - [Sales] ::
    // server: [db1] :: database: [Main]".
    return " - [" + project.projectName + "]" + serverAndDatabaseText(project);
}

std::string projectStatusText(const Project& project) {
    // serverAndDatabaseText begins with a space, so this yields "[Sales]  :: server: ..." with two
    // spaces.
    return "[" + project.projectName + "] " + serverAndDatabaseText(project);
}

ProjectController::ProjectController(ProjectList& projects, PropertyHost& mainForm, ProjectWindow& window,
                                     Reporter& reporter, RequestWorkers& workers)
    : m_projects(projects), m_mainForm(mainForm), m_window(window), m_reporter(reporter),
      m_applicationSettings(mainForm, reporter), m_projectSettings(mainForm, reporter),
      m_mainClient(std::make_unique<AgentTable>(reporter)),
      m_refreshWindow(std::make_unique<RefreshWindow>(*this)),
      m_schemaRefresh(std::make_unique<SchemaRefresh>(m_schemaCache, *m_refreshWindow, reporter, workers)),
      m_ddlGeneration(std::make_unique<DdlGeneration>(window, reporter, workers)) {
    configureMainWindowStores(m_applicationSettings, m_projectSettings);
}

ProjectController::~ProjectController() = default;

void ProjectController::loadProjects() {
    m_projects.loadProjectList();
    setLines(m_mainForm, kTunnels, m_projects.tunnelLines());
    migrateProjectFolders(m_projects);
}

bool ProjectController::openProject(int index) {
    // The flag is raised around the close; if the close is refused, currentProjectIndex stays set
    // and false is returned.
    projectLoading = true;
    closeCurrentProject();
    projectLoading = false;
    if (m_projects.currentProjectIndex != -1)
        return false;

    // From here the scope keeps projectLoading true and the loading display up, and ends both on
    // every exit, including a throw from applyProjectToClient.
    LoadingScope loading(projectLoading, m_window);
    // The index is set before anything can throw, so after a throw this project stays selected and
    // a later close still runs.
    m_projects.currentProjectIndex = index;
    Project& project = m_projects.at(index);
    setText(m_mainForm, kLastSelectedProject, project.projectName);
    m_window.setCloseProjectVisible(true);
    // Defaults are written into the list's own entry through the reference; an empty database
    // becomes "#master", an empty URL "localhost".
    if (project.defaultDatabase.empty())
        project.defaultDatabase = "#master";
    if (project.tessixUrl.empty())
        project.tessixUrl = "localhost";
    m_window.showProjectTitle(projectTitleSuffix(project), projectStatusText(project));
    // getProjectDetails also moves legacy files into the project folder and creates it.
    currentDetails = getProjectDetails(project);
    currentDetails.active = true;

    m_mainClient->settings().settingsFolder = projectFolder(currentDetails);
    m_mainClient->settings().tessixInstanceId = sessionInstanceId();
    const std::string settingsFile = projectFile(currentDetails, "settings.ini");
    // An empty settings.ini is created so that reloadProject has a file to read on a first open.
    if (!fileExists(settingsFile))
        writeTextFileUtf8(settingsFile, "");
    m_projectSettings.projectFn = settingsFile;
    // Project settings are reloaded before the client is configured, and the application store is
    // saved last with the new edLastSelectedProject.
    m_projectSettings.reloadProject();
    applyProjectToClient(project, *m_mainClient);
    m_applicationSettings.saveProject();

    // Starts with no schema loaded and no backup state; loadProjectFiles fills these in.
    OpenedProject opened{project, currentDetails, false, {}};
    loadProjectFiles(opened);
    showDatabasesFromSettings();
    m_window.projectOpened(opened);
    return true;
}

void ProjectController::loadProjectFiles(OpenedProject& opened) {
    // Cleared first so that a missing objects file never leaves the previous project's objects in
    // the cache.
    m_schemaCache.clear();
    if (fileExists(currentDetails.databaseObjectsFile)) {
        m_schemaCache.loadSchemaCache(currentDetails.databaseObjectsFile);
        opened.schemaLoaded = true;
    } else if (!comparisonSetupOpening) {
        refreshSchemaCache();
    }
    // The DDL text is generated whenever its file is absent, even during the comparison setup.
    if (!fileExists(currentDetails.ddlFn))
        generateDdl();

    currentDetails.projectSqlDraftDt = fileModificationTime(currentDetails.sqlDraftFile);
    // Cleared first so that a project without its own column file does not inherit the last
    // project's sizes.
    setLines(m_mainForm, kColumnSizes, {});
    if (fileExists(currentDetails.columnSizesFile)) {
        setLines(m_mainForm, kColumnSizes, readTextFileLines(currentDetails.columnSizesFile));
        currentDetails.projectColumnsSizesDt = fileModificationTime(currentDetails.columnSizesFile);
    }
    if (fileExists(currentDetails.lastBackupStateFile)) {
        opened.backupStateFile = currentDetails.lastBackupStateFile;
        currentDetails.projectBackupStateDt = fileModificationTime(currentDetails.lastBackupStateFile);
    }
}

void ProjectController::showDatabasesFromSettings() {
    std::vector<std::string> databases;
    // Without the control the window gets an empty list; currentDetails.databaseId is passed as
    // the selection.
    if (m_mainForm.kindOf(kDatabases) != ControlKind::Missing)
        databases = sorted(m_mainForm.lines(kDatabases));
    m_window.showDatabases(databases, currentDetails.databaseId);
}

bool ProjectController::openProjectByName(const std::string& name) {
    const int index = m_projects.findProject(name);
    if (index < 0)
        return false;
    // openProject's result is ignored: true here means the name was found, not that the project
    // opened.
    openProject(index);
    return true;
}

bool ProjectController::closeCurrentProject() {
    if (m_projects.currentProjectIndex == -1)
        return true;
    // This refusal also stops openProject and switchDatabase, which both close first.
    if (m_window.hasActiveTasks()) {
        m_reporter.showInfo(
            "You cannot switch away from the current project, because there are active tasks");
        return false;
    }
    // Saved only when a settings file was loaded; clearing projectFn makes the guard skip any
    // second save.
    if (!m_projectSettings.projectFn.empty())
        m_projectSettings.saveProject();
    m_projectSettings.projectFn.clear();
    setText(m_mainForm, kLastSelectedProject, "");
    m_window.setCloseProjectVisible(false);
    // projectClosing runs before the index and state are reset, so the window still sees the open
    // project; projectClosed runs after.
    m_window.projectClosing();
    m_projects.currentProjectIndex = -1;
    setLines(m_mainForm, kColumnSizes, {});
    m_schemaCache.clear();
    currentDetails = ProjectDetails();
    m_window.projectClosed();
    return true;
}

void ProjectController::switchDatabase(const std::string& database) {
    Project* open = m_projects.currentProject();
    if (!open)
        return;
    if (m_window.hasActiveTasks()) {
        // Re-shows the list with the open database selected, undoing the new choice while tasks
        // run.
        m_window.showDatabases(m_window.databaseBoxItems(), open->defaultDatabase);
        return;
    }
    m_window.setStatusText("Loading database: " + database);
    // Read before reopening, because openProject refills the window list from the new project's
    // settings.
    const std::vector<std::string> boxItems = m_window.databaseBoxItems();
    int target = -1;
    for (int i = 0; i < m_projects.size() && target < 0; ++i) {
        const Project& candidate = m_projects.at(i);
        // Both the URL and the database are compared trimmed and ignoring case, so " Localhost "
        // matches "localhost".
        if (equalsIgnoreCase(trim(candidate.tessixUrl), trim(open->tessixUrl)) &&
            equalsIgnoreCase(trim(candidate.defaultDatabase), trim(database)))
            target = i;
    }
    if (target < 0) {
        m_window.setStatusText("Creating project for database: " + database);
        // A copy, so that source stays usable whatever createProject does to the list.
        const Project source = *open;
        // For example, "Sales Main" moving from database "Main" to "Test" gives "Sales Test",
        // which the list then makes unique.
        const std::string name = m_projects.makeUniqueProjectName(
            replaceAll(source.projectName, source.defaultDatabase, database));
        Project& created = m_projects.createProject();
        created.copyFrom(source);
        created.projectName = name;
        created.defaultDatabase = database;
        created.type1ConnectionString = setCatalogInConnectionString(source.type1ConnectionString, database);
        m_projects.saveProjectList();
        // The created project is taken to be the last entry.
        target = m_projects.size() - 1;
    }
    // If the close is refused nothing else changes, though a newly created project stays saved.
    if (!openProject(target))
        return;
    // The new project's settings get the old box's database list, so the box keeps every database
    // without a fresh listing.
    const std::vector<std::string> databases = sorted(boxItems);
    setLines(m_mainForm, kDatabases, databases);
    m_projectSettings.saveProject();
    m_window.showDatabases(databases, m_projects.at(target).defaultDatabase);
}

bool ProjectController::refreshSchemaCache() {
    if (m_projects.currentProjectIndex == -1)
        return false;
    // Runs on the main client that openProject configured and writes the open project's objects
    // file.
    return m_schemaRefresh->refreshSchemaCache(*m_mainClient, currentDetails.databaseObjectsFile);
}

void ProjectController::refreshSchemaCommand() {
    if (m_schemaRefresh->running()) {
        m_reporter.showNotice("already refreshing cache");
        return;
    }
    refreshSchemaCache();
    generateDdl();
}

bool ProjectController::generateDdl() {
    if (m_projects.currentProjectIndex == -1)
        return false;
    return m_ddlGeneration->start(*m_mainClient, currentDetails);
}

bool ProjectController::refreshTableFields(const std::string& tableName) {
    if (m_projects.currentProjectIndex == -1)
        return false;
    return tessix::refreshTableFields(m_schemaCache, *m_mainClient, tableName,
                                      currentDetails.databaseObjectsFile, m_reporter);
}

std::string ProjectController::getObjectDdl(const std::string& objectName) {
    // Unlike the commands above, these two do not check for an open project; they read whatever
    // currentDetails.ddlFn holds.
    return m_ddlIndex.getObjectDdl(currentDetails.ddlFn, objectName, m_reporter);
}

std::string ProjectController::getObjectScript(const std::string& objectName, bool asAlter) {
    return m_ddlIndex.getObjectScript(currentDetails.ddlFn, objectName, asAlter, m_schemaCache, m_reporter);
}

} // namespace tessix

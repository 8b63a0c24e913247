/*
 * Runs the "Compare DDL" workspace page. It stacks the setup page and the results page, and owns
 * the comparison tree, view and controller, the similar-projects panel, and a second DDL
 * generation for the right side. A setup signal leads to a compareWith method. That method shows
 * the results page, sets the right side's kind and picks its project or history file, which sets
 * m_targetDdlFile. The comparison runs once both DDL files exist; otherwise the missing side is
 * generated. The left side is generated by the project controller and its end arrives in
 * ddlGenerationFinished. The right side's end arrives in rightFinished. A both-sides refresh
 * compares only once, in join, after both ends.
 */
#include "ui/compare/compare_workspace_page.h"

#include "client/agent_table.h"
#include "project/connection_string.h"
#include "project/file_times.h"
#include "project/project_client.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "project/project_window.h"
#include "protocol/agent_request.h"
#include "ui/compare/compare_results_page.h"
#include "ui/compare/compare_setup_page.h"
#include "ui/compare/project_box.h"
#include "ui/compare/similar_projects_panel.h"
#include "ui/compare_results/comparison_controller.h"
#include "ui/compare_results/comparison_tree_panel.h"
#include "ui/compare_results/comparison_view.h"
#include "ui/dialogs/connection_frame.h"
#include "ui/shell/shell_services.h"
#include "ui/shell/workspace_services.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/schema_generation_panel.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/compare/compare_projects.h"
#include "workspace/compare/ddl_history.h"
#include "workspace/dialogs/connection_frame_model.h"
#include "workspace/dialogs/local_databases.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>

namespace tessix {

namespace {

namespace fs = std::filesystem;

// The four connection-frame models. Left and Right serve "compare with other database" and are
// never shown. Source and Target back the two visible frames of "Compare Projects".
enum FrameIndex { LeftFrame, RightFrame, SourceFrame, TargetFrame };

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QStringList qtList(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << qt(line);
    return list;
}

// The tunnel column reads "-" for a project on a local web server, and otherwise its tessixUrl.
std::string tunnelOf(const Project& project) {
    return project.localWebServer ? "-" : project.tessixUrl;
}

// Uses the non-throwing overload, so errors, empty paths and directories all count as absent.
bool fileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// The connection frames reach this machine's databases through the window, which may provide them only
// after the pages are built.
class WindowLocalDatabases : public LocalDatabases {
public:
    explicit WindowLocalDatabases(WorkspaceServices& services) : m_services(services) {}
    // Each call asks the services for the local databases at call time and keeps nothing of its
    // own.
    std::vector<std::string> databaseNames(const std::string& connectionString) override {
        return m_services.localDatabases().databaseNames(connectionString);
    }
    void connect(const std::string& connectionString) override {
        m_services.localDatabases().connect(connectionString);
    }

private:
    WorkspaceServices& m_services;
};

} // namespace

// The right side's generation as the window shows it: its task in group "te", the status field and the
// target row of "Generate Database Schema".
class CompareWorkspacePage::RightGenerationWindow : public DdlGenerationWindow {
public:
    explicit RightGenerationWindow(CompareWorkspacePage& page) : m_page(page) {}

    int addDdlTask(const std::string& text, const std::string& group) override {
        return services().tasks().addTask(text, group, nullptr);
    }
    void clearDdlTask(int taskId) override { services().tasks().clearTaskById(taskId); }
    void setStatusText(const std::string& text) override { services().setStatusText(qt(text)); }
    // Makes the target row visible before marking it started, so the panel shows the right side's
    // progress.
    void ddlGenerationStarted() override {
        SchemaGenerationPanel& panel = services().schemaGenerationPanel();
        panel.setTargetShown(true);
        panel.sideStarted(SchemaGenerationPanel::Side::Target);
    }
    // The panel row ends before the page handles the result, so rightFinished sees the panel
    // already updated.
    void ddlGenerationFinished(const DdlGenerationResult& result) override {
        services().schemaGenerationPanel().sideEnded(SchemaGenerationPanel::Side::Target,
                                                     SchemaGenerationPanel::endingOf(result.kind));
        m_page.rightFinished(result);
    }

private:
    WorkspaceServices& services() { return m_page.m_context.services; }
    CompareWorkspacePage& m_page;
};

// The comparison tree and view are created without a parent. They get one when buildComparison
// places them in the results page.
CompareWorkspacePage::CompareWorkspacePage(const PageContext& context)
    : m_context(context), m_page(new QWidget), m_stack(new QStackedWidget(m_page)),
      m_setup(new CompareSetupPage(m_stack)), m_results(new CompareResultsPage(m_stack)),
      m_comparisonTree(new ComparisonTreePanel), m_comparisonView(new ComparisonView),
      m_comparison(new ComparisonController(*m_comparisonTree, *m_comparisonView, context.services.reporter(),
                                            m_page)),
      m_similarPanel(new SimilarProjectsPanel(m_page)),
      m_rightWindow(std::make_unique<RightGenerationWindow>(*this)),
      m_rightGeneration(std::make_unique<DdlGeneration>(*m_rightWindow, context.services.reporter(),
                                                        context.services.requestWorkers(), rightDdlSide())) {
    m_page->setObjectName("tsCompareDdl");
    m_stack->setObjectName("pcCompareDdlMain");
    m_stack->addWidget(m_setup);
    m_stack->addWidget(m_results);
    auto* layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    connectSetup();
    connectResults();
    buildComparison();
    // Names accepted in the similar-projects panel become the stored list through
    // similarProjectsAccepted.
    QObject::connect(m_similarPanel, &SimilarProjectsPanel::accepted, m_page,
                     [this](const std::vector<std::string>& names) { similarProjectsAccepted(names); });
}

// The explicit reset destroys the right generation before any member is torn down, so anything it
// does on teardown still finds the page intact.
CompareWorkspacePage::~CompareWorkspacePage() {
    m_rightGeneration.reset();
}

QString CompareWorkspacePage::id() const {
    return "compareDdl";
}

QString CompareWorkspacePage::caption() const {
    return QObject::tr("Compare DDL");
}

PageAction CompareWorkspacePage::action() const {
    return {.objectName = "bShowCompareDdlPage",
            .caption = QObject::tr(" Compare"),
            .icon = themeIcon("edit-find-replace", QStyle::SP_FileDialogContentsView)};
}

QWidget* CompareWorkspacePage::widget() const {
    return m_page;
}

// Lists the two update shortcuts made in buildComparison, plus the copy key of the comparison
// panes.
ShortcutHelp CompareWorkspacePage::shortcutHelp() const {
    return {shortcutLines(m_windowActions),
            {shortcutLine({QKeySequence::Copy}, QObject::tr("Copy the text of a comparison pane"))}};
}

void CompareWorkspacePage::buildComparison() {
    m_results->placeComparison(m_comparisonTree, m_comparisonView);
    WorkspaceServices& services = m_context.services;
    // The left side gets a fresh request client of the open project, or none without one. The
    // right side gets a client built by createTargetClient, which is null unless the right side is
    // a known project.
    m_comparison->setClientForSide([this, &services](UpdatedSide side) -> std::shared_ptr<AgentTable> {
        if (side == UpdatedSide::Left)
            return services.projectActive() ? services.newRequestClient() : nullptr;
        return createTargetClient();
    });
    // The tool is resolved on each call, so a changed setting applies to the next diff.
    m_comparison->setDiffTool([this] { return qt(diffTool().program); });
    QObject::connect(m_comparisonView, &ComparisonView::refreshBothRequested, m_page,
                     [this] { refreshBoth(); });
    // Each action is window-wide, so its key works wherever focus is in the window. The handler
    // acts only while this page is current and showing results. For example, Ctrl+Alt+Right asks
    // for the script that updates the right object.
    const auto updateKey = [this](const char* objectName, const QString& text, const char* key,
                                  UpdatedSide side) {
        auto* action = new QAction(text, m_page);
        action->setObjectName(objectName);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, m_page, [this, side] {
            if (m_context.host.isCurrentPage(*this) && !setupShowing())
                m_comparison->updateObject(side);
        });
        // Collected for shortcutHelp.
        m_windowActions << action;
    };
    updateKey("ActionCompareCopyRight", QObject::tr("Script that updates the right object"), "Ctrl+Alt+Right",
              UpdatedSide::Right);
    updateKey("ActionCompareCopyLeft", QObject::tr("Script that updates the left object"), "Ctrl+Alt+Left",
              UpdatedSide::Left);
}

void CompareWorkspacePage::connectSetup() {
    QObject::connect(m_setup, &CompareSetupPage::compareWithProjectRequested, m_page,
                     [this](int row) { compareWithSimilarProject(row); });
    QObject::connect(m_setup, &CompareSetupPage::compareWithHistoryRequested, m_page,
                     [this](int row) { compareWithHistory(row); });
    QObject::connect(m_setup, &CompareSetupPage::compareWithDatabaseRequested, m_page,
                     [this](const QString& database) { compareWithDatabase(database); });
    QObject::connect(m_setup, &CompareSetupPage::compareProjectsRequested, m_page,
                     [this] { compareProjects(); });
    QObject::connect(m_setup, &CompareSetupPage::customizeRequested, m_page,
                     [this] { openSimilarProjects(m_setup->customizeButton()); });
    QObject::connect(m_setup, &CompareSetupPage::refreshDatabasesRequested, m_page,
                     [this] { refreshDatabases(); });
    QObject::connect(m_setup, &CompareSetupPage::projectsFilterChanged, m_page,
                     [this] { refillProjectLists(); });
    // Uses textEdited rather than textChanged, so the setText in showSetup does not write the
    // value straight back into the setting.
    QObject::connect(m_setup->diffToolEdit(), &QLineEdit::textEdited, m_page, [this](const QString& text) {
        m_context.settings.setText(kDiffToolControl, text.toStdString());
    });
    QObject::connect(m_setup, &CompareSetupPage::projectListRequested, m_page,
                     [this] { m_context.services.openProjectManager(); });
    // An unknown name is ignored. Otherwise the side's model loads that project and the frame
    // reloads to show it.
    QObject::connect(m_setup, &CompareSetupPage::projectPicked, m_page,
                     [this](int side, const QString& name) {
                         ProjectList& projects = m_context.services.projectController().projects();
                         const int index = projects.findProject(name.toStdString());
                         if (index < 0)
                             return;
                         frameModel(side).loadFromProjectX(projects.at(index));
                         m_setup->frame(side)->reload();
                     });
    // Without an open project, "set to current" does nothing.
    QObject::connect(m_setup, &CompareSetupPage::setToCurrentRequested, m_page, [this](int side) {
        const Project* open = m_context.services.projectController().projects().currentProject();
        if (!open)
            return;
        frameModel(side).loadFromProjectX(*open);
        m_setup->frame(side)->reload();
    });
    // For example, from 1 gives to 2. The source frame commits its pending field edits first, so
    // the copy includes what the user typed.
    QObject::connect(m_setup, &CompareSetupPage::copySettingsRequested, m_page, [this](int from) {
        const int to = from == 1 ? 2 : 1;
        m_setup->frame(from)->commitEdits();
        frameModel(to).loadFromFrameX(frameModel(from));
        m_setup->frame(to)->reload();
    });
}

void CompareWorkspacePage::connectResults() {
    WorkspaceServices& services = m_context.services;
    // The header's Refresh and the view's Refresh Both do the same thing: regenerate both sides,
    // then compare.
    QObject::connect(m_results->refreshButton(), &QPushButton::clicked, m_page, [this] { refreshBoth(); });
    QObject::connect(m_results->refreshBothButton(), &QPushButton::clicked, m_page,
                     [this] { refreshBoth(); });
    // Both buttons go back to setup. showSetup refuses while tasks run.
    QObject::connect(m_results->newComparisonButton(), &QPushButton::clicked, m_page,
                     [this] { showSetup(); });
    QObject::connect(m_results->closeButton(), &QPushButton::clicked, m_page, [this] { showSetup(); });
    QObject::connect(m_results->leftGenerateButton(), &QPushButton::clicked, m_page,
                     [this] { generateLeft(); });
    QObject::connect(m_results->rightGenerateButton(), &QPushButton::clicked, m_page,
                     [this] { generateRight(); });
    QObject::connect(m_results->similarEditButton(), &QPushButton::clicked, m_page,
                     [this] { openSimilarProjects(m_results->similarEditButton()); });
    QObject::connect(m_results->similarProjects(), &QComboBox::activated, m_page,
                     [this] { chooseRightProject(); });
    QObject::connect(m_results->olderVersions(), &QComboBox::activated, m_page, [this] { chooseHistory(); });
    m_results->currentProjectBox()->setOpenHandler([&services] { services.openProjectManager(); });
    // Triggers the window's action found by object name, and does nothing when there is none.
    QObject::connect(m_results->viewTextButton(), &QPushButton::clicked, m_page, [this] {
        if (auto* view = m_context.window.findChild<QAction*>("ActionViewDatabaseText"))
            view->trigger();
    });
    // Saves the application settings first, then starts an empty new session.
    QObject::connect(m_results->spawnButton(), &QPushButton::clicked, m_page, [&services] {
        services.projectController().applicationSettings().saveProject();
        services.startNewSession({});
    });
    // Starts a session with the right project's name, but only when one is chosen.
    QObject::connect(m_results->startRightButton(), &QPushButton::clicked, m_page, [this, &services] {
        const QString name = m_results->similarProjects()->currentText();
        if (!name.isEmpty())
            services.startNewSession({name});
    });
    // 0 opens the left file. 1 and 2 both open m_targetDdlFile, which holds the project's or the
    // history's file depending on the right kind. A missing file shows nothing.
    QObject::connect(m_results, &CompareResultsPage::fileLabelDoubleClicked, m_page, [this](int which) {
        const std::string file = which == 0 ? leftDdlFile() : m_targetDdlFile;
        if (fileExists(file))
            showInExplorer(file);
    });
}

// Side 1 maps to Source, anything else to Target. The models are created on first use.
ConnectionFrameModel& CompareWorkspacePage::frameModel(int side) {
    ensureFrames();
    return *m_frames[side == 1 ? SourceFrame : TargetFrame];
}

// A null first slot means no model exists yet. All four models are created together and share one
// WindowLocalDatabases. Only Source and Target are handed to the setup page, and only once.
void CompareWorkspacePage::ensureFrames() {
    if (m_frames[0])
        return;
    WorkspaceServices& services = m_context.services;
    m_localDatabases = std::make_unique<WindowLocalDatabases>(services);
    for (auto& frame : m_frames)
        frame = std::make_unique<ConnectionFrameModel>(services.projectController().projects(),
                                                       services.reporter(), *m_localDatabases);
    m_setup->setFrames(*m_frames[SourceFrame], *m_frames[TargetFrame]);
}

// Refreshes the left DDL label and history. When setup is current, showSetup passes its task check
// and refills the page.
void CompareWorkspacePage::activated() {
    initLeftDdl();
    if (setupShowing())
        showSetup();
}

// Returns true only when Escape closed the similar-projects panel.
bool CompareWorkspacePage::handleEscape() {
    if (!m_similarPanel->isVisible())
        return false;
    m_similarPanel->hide();
    return true;
}

// The similar list is rebuilt before initLeftDdl and showSetup, which read it.
void CompareWorkspacePage::projectOpened(const OpenedProject&) {
    rebuildSimilarProjects();
    initLeftDdl();
    // The header shows the project even when the setup page must wait for running tasks.
    displayActiveProject();
    showSetup();
}

// Clears what belonged to the closed project. showSetup may still refuse while tasks run, leaving
// the results page with an empty header.
void CompareWorkspacePage::projectClosed() {
    m_results->similarProjects()->clear();
    m_results->olderVersions()->clear();
    m_results->leftDdlLabel()->clear();
    m_targetDdlFile.clear();
    m_targetDdlTime = 0;
    displayActiveProject();
    showSetup();
}

void CompareWorkspacePage::databasesShown(const std::vector<std::string>& databases, const std::string&) {
    m_setup->showDatabases(qtList(databases));
}

// Cancelling task group "te" cancels the right side's generation.
std::vector<OwnedTaskGroup> CompareWorkspacePage::ownedTasks() {
    return {{.groupId = "te", .onCancel = [this](AgentTable*) { m_rightGeneration->cancel(); }}};
}

bool CompareWorkspacePage::setupShowing() const {
    return m_stack->currentWidget() == m_setup;
}

// Without an active project this is empty, and fileExists then reports false.
std::string CompareWorkspacePage::leftDdlFile() const {
    return m_context.services.projectActive() ? m_context.services.projectController().currentDetails.ddlFn
                                              : std::string();
}

// The similar projects are kept as the lines of "edSimilarProjects". compareWithSimilarProject
// indexes this list by row.
std::vector<std::string> CompareWorkspacePage::similarNames() const {
    return m_context.settings.lines("edSimilarProjects");
}

void CompareWorkspacePage::showSetup() {
    WorkspaceServices& services = m_context.services;
    // Leaving the results page waits for running tasks; a call while setup is already showing
    // always goes on and refills it.
    if (!setupShowing() && services.tasks().tasksInProgress()) {
        services.reporter().showInfo("Please wait for the tasks to finish");
        return;
    }
    m_stack->setCurrentWidget(m_setup);
    m_setup->diffToolEdit()->setText(qt(m_context.settings.text(kDiffToolControl)));
    // The setup history list copies the results combo item by item, so a row there is the same
    // index in the combo, which compareWithHistory uses.
    QStringList history;
    for (int i = 0; i < m_results->olderVersions()->count(); ++i)
        history << m_results->olderVersions()->itemText(i);
    m_setup->showHistory(history);
    const bool active = services.projectActive();
    m_setup->showSimilarProjects(
        active ? similarProjectRows(services.projectController().projects(), similarNames())
               : std::vector<ProjectRow>{});
    refillProjectLists();
    m_results->showComparison({});
    // Drops the right project choice and the comparison line, so a new comparison starts from
    // nothing.
    m_results->similarProjects()->setCurrentIndex(-1);
    displayActiveProject();
    m_setup->showDatabases(active ? qtList(m_context.settings.lines("edDatabases")) : QStringList());
}

void CompareWorkspacePage::showResults() {
    m_stack->setCurrentWidget(m_results);
}

void CompareWorkspacePage::refillProjectLists() {
    // Both lists stay empty only when no project is open and the project list is empty.
    if (!m_context.services.projectActive() &&
        m_context.services.projectController().projects().size() == 0) {
        m_setup->showProjectLists({}, {});
        return;
    }
    const ProjectList& projects = m_context.services.projectController().projects();
    m_setup->showProjectLists(
        filteredProjectRows(projects, m_setup->projectsFilter(1)->text().toStdString()),
        filteredProjectRows(projects, m_setup->projectsFilter(2)->text().toStdString()));
}

// Fills both headers from the open project. The results title is "name - database", while setup
// shows the bare name.
void CompareWorkspacePage::displayActiveProject() {
    const Project* open = m_context.services.projectActive()
                              ? m_context.services.projectController().projects().currentProject()
                              : nullptr;
    if (!open) {
        m_setup->showCurrentProject({}, {}, {}, {});
        m_results->showLeftProject({}, {}, {}, {});
        return;
    }
    const QString server = qt(serverFromConnectionString(open->type1ConnectionString));
    const QString database = qt(open->defaultDatabase);
    const QString tunnel = qt(tunnelOf(*open));
    m_setup->showCurrentProject(qt(open->projectName), server, database, tunnel);
    m_results->showLeftProject(qt(open->projectName + " - " + open->defaultDatabase), server, database,
                               tunnel);
}

// Clears the label first, so a missing file leaves it blank. Without an active project, the
// history combo is kept as it was.
void CompareWorkspacePage::initLeftDdl() {
    QLabel* label = m_results->leftDdlLabel();
    label->clear();
    if (!m_context.services.projectActive())
        return;
    const std::string ddlFile = leftDdlFile();
    if (fileExists(ddlFile)) {
        label->setText(qt(lastDdlText(ddlFile, nowLocal())));
        label->show();
    }
    QComboBox* history = m_results->olderVersions();
    // Keeps the chosen history entry across the refill. When it is gone, findText gives -1 and
    // nothing is chosen. The blocker keeps the refill from emitting the combo's signals.
    const QString chosen = history->currentText();
    const QSignalBlocker block(history);
    history->clear();
    history->addItems(qtList(ddlHistoryNames(ddlFile)));
    history->setCurrentIndex(history->findText(chosen));
}

void CompareWorkspacePage::setRightKind(RightSideKind kind) {
    m_results->showRightKindProject(kind == RightSideKind::Project);
}

// Adds a name missing from the combo, such as a project made for another database, then selects
// it.
void CompareWorkspacePage::putRightProject(const QString& name) {
    QComboBox* box = m_results->similarProjects();
    if (box->findText(name) < 0)
        box->addItem(name);
    box->setCurrentIndex(box->findText(name));
}

// The row indexes similarNames; an out-of-range row is ignored. chooseRightProject compares only
// when both files exist. With no left file, the left side is generated, and its end compares
// through compareAgain.
void CompareWorkspacePage::compareWithSimilarProject(int row) {
    const std::vector<std::string> names = similarNames();
    if (row < 0 || row >= int(names.size()))
        return;
    showResults();
    setRightKind(RightSideKind::Project);
    putRightProject(qt(names[size_t(row)]));
    chooseRightProject();
    if (!fileExists(leftDdlFile()))
        generateLeft();
}

// The row indexes the results history combo, which showSetup copied into the setup list.
void CompareWorkspacePage::compareWithHistory(int row) {
    if (row < 0 || row >= m_results->olderVersions()->count())
        return;
    showResults();
    setRightKind(RightSideKind::History);
    m_results->olderVersions()->setCurrentIndex(row);
    chooseHistory();
    if (!fileExists(leftDdlFile()))
        generateLeft();
}

// The right connection is tested only if the left one passed. The panel is hidden in either case.
bool CompareWorkspacePage::testConnections(ConnectionFrameModel& left, ConnectionFrameModel& right) {
    m_setup->showTesting(QObject::tr("Testing left connection"));
    bool succeeded = left.testConnection();
    if (succeeded) {
        m_setup->showTesting(QObject::tr("Testing right connection"));
        succeeded = right.testConnection();
    }
    m_setup->showTesting({});
    return succeeded;
}

// Both hidden frames load the open project, and the right one then switches to the chosen
// database. After the tests and the task check, projectForFrame gives the index of a project for
// the right frame under the derived name. That project becomes the right side.
void CompareWorkspacePage::compareWithDatabase(const QString& database) {
    WorkspaceServices& services = m_context.services;
    const Project* open = services.projectController().projects().currentProject();
    if (!open || database.isEmpty())
        return;
    ensureFrames();
    ConnectionFrameModel& left = *m_frames[LeftFrame];
    ConnectionFrameModel& right = *m_frames[RightFrame];
    left.loadFromProjectX(*open);
    right.loadFromProjectX(*open);
    right.databaseChosen(database.toStdString());
    if (!testConnections(left, right))
        return;
    if (services.tasks().tasksInProgress()) {
        services.reporter().showInfo("You cannot start a comparison while tasks are in progress.");
        return;
    }
    showResults();
    Project wanted;
    right.fillIntoProjectX(wanted);
    const std::string name =
        otherDatabaseProjectName(open->projectName, open->defaultDatabase, wanted.defaultDatabase);
    ProjectList& projects = services.projectController().projects();
    const int index = projectForFrame(projects, right, name);
    setRightKind(RightSideKind::Project);
    putRightProject(qt(projects.at(index).projectName));
    chooseRightProject();
    if (!fileExists(leftDdlFile()))
        generateLeft();
}

void CompareWorkspacePage::compareProjects() {
    WorkspaceServices& services = m_context.services;
    ensureFrames();
    // Commits any field edits still pending in the frames, so the models hold what the user typed
    // before the tests run.
    m_setup->frame(1)->commitEdits();
    m_setup->frame(2)->commitEdits();
    ConnectionFrameModel& source = *m_frames[SourceFrame];
    ConnectionFrameModel& target = *m_frames[TargetFrame];
    if (!testConnections(source, target))
        return;
    if (services.tasks().tasksInProgress()) {
        services.reporter().showInfo("You cannot start a comparison while tasks are in progress.");
        return;
    }
    showResults();
    ProjectController& controller = services.projectController();
    ProjectList& projects = controller.projects();
    const int sourceIndex = projectForFrame(projects, source, "Project #1");
    const int targetIndex = projectForFrame(projects, target, "Project #2");
    const std::string targetName = projects.at(targetIndex).projectName;
    if (sourceIndex != projects.currentProjectIndex) {
        // The flag stays set only while the source project opens. Its reset runs even when opening
        // throws, because the error is caught and reported above it.
        controller.comparisonSetupOpening = true;
        bool opened = false;
        try {
            opened = controller.openProject(sourceIndex);
        } catch (const std::exception& error) {
            services.reporter().showError(error.what());
        }
        controller.comparisonSetupOpening = false;
        // If the source project cannot be opened, the page stays on results and nothing is
        // compared.
        if (!opened)
            return;
    }
    // Shown again because projectOpened, when it runs for this open, calls showSetup and switches
    // the stack back.
    showResults();
    setRightKind(RightSideKind::Project);
    putRightProject(qt(targetName));
    refreshBoth();
}

// -1 when the combo text is empty or names no project in the list.
int CompareWorkspacePage::rightProjectIndex() const {
    return m_context.services.projectController().projects().findProject(
        m_results->similarProjects()->currentText().toStdString());
}

// Resets the target file and time first, so an unknown project or a failed details lookup leaves
// no stale file. compareNow is false when a both-sides refresh will compare in join.
void CompareWorkspacePage::chooseRightProject(bool compareNow) {
    QLabel* label = m_results->rightDdlLabel();
    label->hide();
    m_targetDdlFile.clear();
    m_targetDdlTime = 0;
    const int index = rightProjectIndex();
    if (index < 0)
        return;
    const Project& project = m_context.services.projectController().projects().at(index);
    m_results->showRightProject(qt(serverFromConnectionString(project.type1ConnectionString)),
                                qt(project.defaultDatabase), qt(tunnelOf(project)));
    try {
        m_targetDdlFile = getProjectDetails(project).ddlFn;
    } catch (const std::exception& error) {
        m_context.services.reporter().showError(error.what());
        return;
    }
    // A missing file starts the right generation. Its end comes back here through rightFinished
    // and then finds the file.
    if (!fileExists(m_targetDdlFile)) {
        label->setText(qt(lastDdlText(m_targetDdlFile, nowLocal())));
        label->show();
        generateRight();
        return;
    }
    m_targetDdlTime = fileModificationTime(m_targetDdlFile);
    label->setText(qt(lastDdlText(m_targetDdlFile, nowLocal())));
    label->show();
    if (compareNow)
        compareWithProjectFile();
}

void CompareWorkspacePage::chooseHistory() {
    QLabel* label = m_results->historyLabel();
    label->hide();
    const QString name = m_results->olderVersions()->currentText();
    const std::string ddlFile = leftDdlFile();
    // A history file sits beside the left DDL file. For example, left "/p/a.ddl" and name
    // "old.ddl" give "/p/old.ddl".
    m_targetDdlFile = name.isEmpty() || ddlFile.empty()
                          ? std::string()
                          : (fs::path(ddlFile).parent_path() / name.toStdString()).string();
    m_targetDdlTime = fileModificationTime(m_targetDdlFile);
    label->setText(qt(historyFileText(m_targetDdlFile, nowLocal())));
    label->show();
    if (fileExists(m_targetDdlFile))
        compareWithHistoryFile();
}

void CompareWorkspacePage::compareWithProjectFile() {
    // Stays silent when a file is missing, unlike the history version, which reports which side is
    // missing.
    if (fileExists(leftDdlFile()) && fileExists(m_targetDdlFile))
        compare(leftDdlFile(), m_targetDdlFile, RightSideKind::Project);
}

void CompareWorkspacePage::compareWithHistoryFile() {
    Reporter& reporter = m_context.services.reporter();
    if (!fileExists(leftDdlFile())) {
        reporter.showInfo("Source (left) file not set");
        return;
    }
    if (!fileExists(m_targetDdlFile)) {
        reporter.showInfo("Target (right) file not set");
        return;
    }
    compare(leftDdlFile(), m_targetDdlFile, RightSideKind::History);
}

// Repeats the comparison for whichever right kind is shown, and only when that side has a choice.
// On the setup page it does nothing.
void CompareWorkspacePage::compareAgain() {
    if (setupShowing())
        return;
    if (!m_results->rightIsProject()) {
        if (!m_results->olderVersions()->currentText().isEmpty())
            compareWithHistoryFile();
        return;
    }
    if (!m_results->similarProjects()->currentText().isEmpty())
        compareWithProjectFile();
}

void CompareWorkspacePage::compare(const std::string& leftDdlFile, const std::string& rightDdlFile,
                                   RightSideKind rightKind) {
    m_lastComparison = {leftDdlFile, rightDdlFile, rightKind};
    ++m_comparisons;
    const DateValue now = nowLocal();
    const auto describe = [now](const std::string& file) {
        return qt(file) + ", saved " + qt(fileAgeText(fileModificationTime(file), now));
    };
    m_results->showComparison(
        QObject::tr("Left (%1): %2    Right (%3): %4")
            .arg(QObject::tr("open project"), describe(leftDdlFile),
                 rightKind == RightSideKind::Project ? QObject::tr("project") : QObject::tr("history file"),
                 describe(rightDdlFile)));
    // The main client's connection string picks the script dialect: SQLite for a compact page,
    // otherwise SQL Server.
    const bool sqlite = usesCompactPage(m_context.services.mainClient().settings().mssqlConnectionString);
    m_comparison->compare(qt(leftDdlFile), qt(rightDdlFile), rightKind == RightSideKind::History,
                          sqlite ? ScriptDialect::Sqlite : ScriptDialect::SqlServer);
    // Realigned after each comparison, so both panes start at equal widths.
    m_comparisonView->reAlignPanelsEqually();
}

// A generation counts as running until its end is handled; the side whose end is being handled is done.
bool CompareWorkspacePage::leftGenerating() const {
    return !m_leftEnding && m_context.services.projectController().ddlGeneration().running();
}

bool CompareWorkspacePage::rightGenerating() const {
    return !m_rightEnding && m_rightGeneration->running();
}

// A generate button is off while its side runs. Refresh, New comparison and Refresh Both are off
// during a both-sides refresh.
void CompareWorkspacePage::updateButtons() {
    m_results->leftGenerateButton()->setEnabled(!leftGenerating());
    m_results->rightGenerateButton()->setEnabled(!rightGenerating());
    for (QPushButton* button :
         {m_results->refreshBothButton(), m_results->newComparisonButton(), m_results->refreshButton()})
        button->setEnabled(!m_bothRefreshing);
}

bool CompareWorkspacePage::generateLeft() {
    WorkspaceServices& services = m_context.services;
    if (leftGenerating()) {
        services.reporter().showNotice("already refreshing left side");
        return false;
    }
    const bool started = services.projectController().generateDdl();
    updateButtons();
    return started;
}

// Stores the target's index, a copy of the project and its details for the running generation. Any
// exception is reported, and the method then returns false.
bool CompareWorkspacePage::generateRight() {
    WorkspaceServices& services = m_context.services;
    if (rightGenerating()) {
        services.reporter().showNotice("already refreshing right side");
        return false;
    }
    if (!m_results->rightIsProject()) {
        services.reporter().showNotice("right side is not set to a project");
        return false;
    }
    const ProjectList& projects = services.projectController().projects();
    const int index = rightProjectIndex();
    if (index < 0)
        return false;
    bool started = false;
    try {
        m_targetProjectIndex = index;
        m_targetProject = projects.at(index);
        m_targetDetails = getProjectDetails(m_targetProject);
        AgentTable settings(services.reporter());
        applyProjectToClient(m_targetProject, settings);
        started = m_rightGeneration->start(settings, m_targetDetails);
    } catch (const std::exception& error) {
        services.reporter().showError(error.what());
    }
    updateButtons();
    return started;
}

void CompareWorkspacePage::refreshBoth() {
    WorkspaceServices& services = m_context.services;
    if (!services.projectActive())
        return;
    Reporter& reporter = services.reporter();
    if (m_results->rightIsProject() && rightProjectIndex() < 0) {
        reporter.showNotice("Right project not selected");
        return;
    }
    if (leftGenerating() || rightGenerating()) {
        reporter.showNotice(leftGenerating() ? "already refreshing left side"
                                             : "already refreshing right side");
        return;
    }
    // Both sides are started before either result is checked. Only when both start does the flag
    // make join wait for both ends. If only one starts, its end compares on its own.
    const bool left = generateLeft();
    const bool right = generateRight();
    if (left && right) {
        m_bothRefreshing = true;
        updateButtons();
        return;
    }
    if (!left)
        reporter.showNotice("Could not initialize left comparison");
    if (!right)
        reporter.showNotice("Could not initialize right comparison");
}

void CompareWorkspacePage::ddlGenerationFinished(const DdlGenerationResult& result) {
    // While its end is handled, m_leftEnding makes leftGenerating report false, so join counts the
    // left side as done.
    const QScopedValueRollback ending(m_leftEnding, true);
    const bool written = result.kind == DdlGenerationResult::Kind::Written;
    if (written)
        initLeftDdl();
    updateButtons();
    // Read before join, which clears the flag. After a both-sides refresh, join has already
    // compared, so comparing here again would repeat it.
    const bool wasRefreshing = m_bothRefreshing;
    join();
    if (written && !wasRefreshing)
        compareAgain();
}

void CompareWorkspacePage::rightFinished(const DdlGenerationResult& result) {
    // Marks the right side done for join while its end is handled, just as the left does.
    const QScopedValueRollback ending(m_rightEnding, true);
    updateButtons();
    // The end of a both-sides refresh compares in the join; a side on its own compares once its file shows.
    const bool wasRefreshing = m_bothRefreshing;
    join();
    if (result.kind == DdlGenerationResult::Kind::Written)
        chooseRightProject(!wasRefreshing);
}

// Only a both-sides refresh waits here. For example, if the left ends first, the notice says to
// wait. When the right then ends, the flag clears and one comparison runs.
void CompareWorkspacePage::join() {
    if (!m_bothRefreshing)
        return;
    Reporter& reporter = m_context.services.reporter();
    if (leftGenerating() || rightGenerating()) {
        reporter.showNotice("Waiting for other process to finish");
        return;
    }
    reporter.showNotice("Joining");
    m_bothRefreshing = false;
    updateButtons();
    compareAgain();
}

// Returns no client for a history right side or an unknown project. Otherwise the client is set up
// from the right project's settings.
std::unique_ptr<AgentTable> CompareWorkspacePage::createTargetClient() const {
    if (!m_results->rightIsProject())
        return nullptr;
    const int index = rightProjectIndex();
    if (index < 0)
        return nullptr;
    auto client = std::make_unique<AgentTable>(m_context.services.reporter());
    applyProjectToClient(m_context.services.projectController().projects().at(index), *client);
    return client;
}

DiffToolChoice CompareWorkspacePage::diffTool() const {
    const char* path = std::getenv("PATH");
    // An unset PATH searches nothing, so only a stored tool path can be found.
    const std::string searchPath = path ? path : "";
    // The stored control, which the Settings page and the setup page's mirror both change.
    return chooseDiffTool(
        m_context.settings.text(kDiffToolControl),
        [&searchPath](const std::string& program) { return findProgramOnPath(program, searchPath); });
}

void CompareWorkspacePage::openSimilarProjects(QWidget* anchor) {
    const Project* open = m_context.services.projectActive()
                              ? m_context.services.projectController().projects().currentProject()
                              : nullptr;
    // Editing the similar list needs an open project, whose name the panel receives along with the
    // current names.
    if (!open)
        return;
    m_similarPanel->open(anchor, m_context.services.projectController().projects(), open->projectName,
                         similarNames());
}

// Saves the new names in the project settings and refills both lists. It keeps the earlier right
// project if it is still listed and picks it again. Otherwise it clears the target file.
void CompareWorkspacePage::similarProjectsAccepted(const std::vector<std::string>& names) {
    WorkspaceServices& services = m_context.services;
    if (!services.projectActive())
        return;
    const QString before = m_results->similarProjects()->currentText();
    m_context.settings.setLines("edSimilarProjects", names);
    services.projectController().projectSettings().saveProject();
    rebuildSimilarProjects();
    m_setup->showSimilarProjects(similarProjectRows(services.projectController().projects(), names));
    m_results->rightDdlLabel()->hide();
    const int kept = m_results->similarProjects()->findText(before);
    m_results->similarProjects()->setCurrentIndex(kept);
    if (kept >= 0 && !before.isEmpty()) {
        chooseRightProject();
        return;
    }
    m_targetDdlFile.clear();
    m_targetDdlTime = 0;
}

void CompareWorkspacePage::rebuildSimilarProjects() {
    QComboBox* box = m_results->similarProjects();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(qtList(similarNames()));
    // No entry is chosen after a rebuild, so the user must pick the right project again.
    box->setCurrentIndex(-1);
}

void CompareWorkspacePage::refreshDatabases() {
    WorkspaceServices& services = m_context.services;
    if (!services.projectActive())
        return;
    const std::shared_ptr<AgentTable> client = services.newRequestClient();
    // If loading fails, the shown database list is left as it was.
    if (!client->loadDatabases())
        return;
    m_setup->showDatabases(qtList(client->databaseNames()));
}

} // namespace tessix

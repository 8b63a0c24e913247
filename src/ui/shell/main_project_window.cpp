/*
 * Carries the project controller's calls into the main window: the wait cursor and main
 * please-wait panel, title and status, task entries, and page notifications sent through the
 * registry to each WorkspacePage. As a friend of MainWindow it reaches the window's task list,
 * registry, page stack and close-project action directly. It also owns a hidden schema generation
 * panel, a child of the window, that follows the open project's DDL generation.
 */
#include "ui/shell/main_project_window.h"

#include "ui/shell/main_window.h"
#include "ui/shell/page_stack.h"
#include "ui/widgets/schema_generation_panel.h"

#include <QApplication>

namespace tessix {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

MainProjectWindow::MainProjectWindow(MainWindow& window)
    : m_window(window), m_generationPanel(new SchemaGenerationPanel(&window)) {
    m_generationPanel->hide();
    // Only the open project's side is generated here; the comparison shows both.
    m_generationPanel->setTargetShown(false);
    // The panel's Cancel cancels every task in both the "ti" and "te" groups; the window as
    // context object ends the connection when the window goes.
    QObject::connect(m_generationPanel, &SchemaGenerationPanel::cancelRequested, &window, [this] {
        for (const char* group : {"ti", "te"})
            m_window.m_tasks.cancelTaskByGroupId(group);
    });
}

bool MainProjectWindow::hasActiveTasks() const {
    return m_window.m_tasks.tasksInProgress();
}

void MainProjectWindow::beginLoading(const std::string& text) {
    // Override cursors stack, so each beginLoading needs exactly one endLoading to bring back the
    // previous cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_window.setMainPleaseWait(1, qt(text));
}

void MainProjectWindow::endLoading() {
    m_window.setMainPleaseWait(0, {});
    QApplication::restoreOverrideCursor();
}

void MainProjectWindow::setStatusText(const std::string& text) {
    m_window.setStatusText(qt(text));
}

void MainProjectWindow::showProjectTitle(const std::string& titleSuffix, const std::string& status) {
    // The title is rebuilt from the start-up title each time, so suffixes never pile up: first
    // title "T" with suffix " - P" gives "T - P", and a later suffix " - Q" gives "T - Q".
    m_window.setWindowTitle(m_window.firstTitle() + qt(titleSuffix));
    m_window.setProjectStatus(qt(status));
}

void MainProjectWindow::setCloseProjectVisible(bool visible) {
    m_window.m_closeProject->setVisible(visible);
}

void MainProjectWindow::projectOpened(const OpenedProject& opened) {
    m_window.m_pages->show();
    m_window.setProjectMenusEnabled(true);
    m_window.m_registry.forEach([&opened](WorkspacePage& page) { page.projectOpened(opened); });
}

void MainProjectWindow::projectClosing() {
    m_window.m_registry.forEach([](WorkspacePage& page) { page.projectClosing(); });
}

void MainProjectWindow::projectClosed() {
    m_window.m_registry.forEach([](WorkspacePage& page) { page.projectClosed(); });
    // Back to the same "<no project>" status buildStatusBar sets at start, once every page has
    // reacted to the close.
    m_window.setProjectStatus("<no project>");
    m_window.setWindowTitle(m_window.firstTitle());
    m_window.setProjectMenusEnabled(false);
}

void MainProjectWindow::setRefreshEnabled(bool enabled) {
    m_window.m_registry.forEach([enabled](WorkspacePage& page) { page.refreshEnabled(enabled); });
}

void MainProjectWindow::schemaRefreshed() {
    m_window.m_registry.forEach([](WorkspacePage& page) { page.schemaRefreshed(); });
}

void MainProjectWindow::showDatabases(const std::vector<std::string>& databases, const std::string& current) {
    m_window.m_registry.forEach(
        [&databases, &current](WorkspacePage& page) { page.databasesShown(databases, current); });
}

// Returns the task list's id, which clearTask later takes to remove the entry.
int MainProjectWindow::addTask(const std::string& text, const std::string& group) {
    return m_window.m_tasks.addTask(text, group, nullptr);
}

void MainProjectWindow::clearTask(int taskId) {
    m_window.m_tasks.clearTaskById(taskId);
}

void MainProjectWindow::ddlGenerationStarted() {
    // The other project's row shows only while its side takes part.
    if (!m_generationPanel->working())
        m_generationPanel->setTargetShown(false);
    m_generationPanel->sideStarted(SchemaGenerationPanel::Side::Source);
}

void MainProjectWindow::ddlGenerationFinished(const DdlGenerationResult& result) {
    // endingOf turns the result kind into the way the source row ends.
    m_generationPanel->sideEnded(SchemaGenerationPanel::Side::Source,
                                 SchemaGenerationPanel::endingOf(result.kind));
    m_window.m_registry.forEach([&result](WorkspacePage& page) { page.ddlGenerationFinished(result); });
    // Only Kind::Written emits true; every other kind emits false with the result's message.
    emit m_window.ddlGenerationFinished(result.kind == DdlGenerationResult::Kind::Written,
                                        QString::fromStdString(result.message));
}

// DDL tasks share the ordinary task list; this pair only forwards to addTask and clearTask.
int MainProjectWindow::addDdlTask(const std::string& text, const std::string& group) {
    return addTask(text, group);
}

void MainProjectWindow::clearDdlTask(int taskId) {
    clearTask(taskId);
}

void MainProjectWindow::hidePleaseWait() {
    // Hides only the generic please-wait panel; the main one is left to endLoading.
    m_window.setGenericPleaseWait(0, {});
}

} // namespace tessix

#include "ui/shell/main_project_window.h"

#include "project/project_details.h"
#include "ui/query/query_page.h"
#include "ui/query/query_search_panel.h"
#include "ui/query/sql_editor.h"
#include "ui/results/result_views.h"
#include "ui/shell/main_window.h"
#include "workspace/query/query_pages.h"

#include <QApplication>
#include <QStackedWidget>

namespace tessix {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

bool MainProjectWindow::hasActiveTasks() const {
    return m_window.m_tasks.TasksInProgress();
}

void MainProjectWindow::beginLoading(const std::string& text) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_window.PleaseWaitM(1, qt(text));
}

void MainProjectWindow::endLoading() {
    m_window.PleaseWaitM(0, {});
    QApplication::restoreOverrideCursor();
}

void MainProjectWindow::setStatusText(const std::string& text) {
    m_window.SetStatus0(qt(text));
}

void MainProjectWindow::showProjectTitle(const std::string& titleSuffix, const std::string& status) {
    m_window.setWindowTitle(m_window.firstTitle() + qt(titleSuffix));
    m_window.SetStatus2(qt(status));
}

void MainProjectWindow::setCloseProjectVisible(bool visible) {
    m_window.m_closeProject->setVisible(visible);
}

void MainProjectWindow::projectLoaded(const Project&, const ProjectDetails&) {
    m_window.m_pages->show();
    m_window.setProjectMenusEnabled(true);
    QueryPage* page = m_window.queryPage();
    if (m_window.currentPage() == page)
        page->editor()->setFocus();
    if (page->searchPanel()->isVisible())
        page->searchPanel()->refresh();
}

void MainProjectWindow::loadQueryPages(const ProjectDetails& details) {
    QueryPage* page = m_window.queryPage();
    QueryPages& pages = page->pages();
    page->results()->setHistoryFile(details.HistoryFile);
    pages.setProject(ProjectFolder(details), details.Project_Id);
    pages.ProjectLoading = true;
    pages.LoadEditorFiles();
    pages.ensureFirstPage();
    pages.NewPage();
    pages.ProjectLoading = false;
}

void MainProjectWindow::saveQueryPageAndReleaseLocks() {
    QueryPages& pages = m_window.queryPage()->pages();
    pages.AutoSaveCurrentEditor();
    pages.ReleaseEditorMutex();
}

void MainProjectWindow::clearProjectViews() {
    QueryPage* page = m_window.queryPage();
    page->pages().closeProject();
    page->results()->setHistoryFile({});
    m_window.SetStatus2("<no project>");
    m_window.setWindowTitle(m_window.firstTitle());
    m_window.setProjectMenusEnabled(false);
}

int MainProjectWindow::addTask(const std::string& text, const std::string& group) {
    return m_window.m_tasks.AddTask(text, group, nullptr);
}

void MainProjectWindow::clearTask(int taskId) {
    m_window.m_tasks.ClearTaskById(taskId);
}

void MainProjectWindow::hidePleaseWait() {
    m_window.PleaseWaitGeneric(0, {});
}

} // namespace tessix

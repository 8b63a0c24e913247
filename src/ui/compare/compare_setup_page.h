#pragma once

#include "workspace/compare/compare_projects.h"

#include <QWidget>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace tessix {

class ConnectionFrame;
class ConnectionFrameModel;

// The comparison's setup page ("Database Comparision"): what the open project is compared with (another
// project, a history copy of its DDL file, another database of its server) and "Compare Projects" with a
// source and a target project. The page shows and collects; the comparison page acts on its signals.
class CompareSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit CompareSetupPage(QWidget* parent = nullptr);
    ~CompareSetupPage() override;

    // The open project in "Current project: " (empty texts without one).
    void showCurrentProject(const QString& name, const QString& server, const QString& database,
                            const QString& tunnel);
    void showSimilarProjects(const std::vector<ProjectRow>& rows);
    void showHistory(const QStringList& names);
    void showDatabases(const QStringList& databases);
    // "Compare Projects": the two lists with their filters applied, and the frames of the two sides (they
    // stay with the page).
    void showProjectLists(const std::vector<ProjectRow>& source, const std::vector<ProjectRow>& target);
    void setFrames(ConnectionFrameModel& source, ConnectionFrameModel& target);
    // `panelTestingConnection` on the current tab with the text; hidden for an empty text.
    void showTesting(const QString& text);

    QTreeWidget* similarProjects() const { return m_similarProjects; }
    QListWidget* history() const { return m_history; }
    QListWidget* databases() const { return m_databases; }
    QTreeWidget* projectsList(int side) const { return side == 1 ? m_projectsList1 : m_projectsList2; }
    QLineEdit* projectsFilter(int side) const { return side == 1 ? m_filter1 : m_filter2; }
    ConnectionFrame* frame(int side) const { return side == 1 ? m_frameSource : m_frameTarget; }
    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* customizeButton() const { return m_customize; }
    QLineEdit* diffToolEdit() const { return m_diffTool; }
    QFrame* testingPanel() const { return m_testing; }

signals:
    void compareWithProjectRequested(int row);
    void compareWithHistoryRequested(int row);
    void compareWithDatabaseRequested(const QString& database);
    void compareProjectsRequested();
    void customizeRequested();
    void refreshDatabasesRequested();
    // A filter of "Compare Projects" changed (1 source, 2 target).
    void projectsFilterChanged(int side);
    // A project was picked in a list of "Compare Projects" / "set to current" was clicked.
    void projectPicked(int side, const QString& name);
    void setToCurrentRequested(int side);
    // "copy settings >>" (from 1 to 2) and "<< copy settings" (from 2 to 1).
    void copySettingsRequested(int from);
    // Opening a project box shows the project list window.
    void projectListRequested();

private:
    QWidget* buildCurrentTab();
    QWidget* buildProjectsTab();
    QWidget* buildSettingsTab();
    QWidget* buildProjectsSide(int side);

    QTabWidget* m_tabs;
    QComboBox* m_currentProject = nullptr;
    QLabel* m_serverName = nullptr;
    QLabel* m_databaseName = nullptr;
    QLabel* m_applicationUrl = nullptr;
    QTreeWidget* m_similarProjects = nullptr;
    QPushButton* m_customize = nullptr;
    QListWidget* m_history = nullptr;
    QListWidget* m_databases = nullptr;
    QLineEdit* m_filter1 = nullptr;
    QLineEdit* m_filter2 = nullptr;
    QTreeWidget* m_projectsList1 = nullptr;
    QTreeWidget* m_projectsList2 = nullptr;
    QWidget* m_frameHolder1 = nullptr;
    QWidget* m_frameHolder2 = nullptr;
    ConnectionFrame* m_frameSource = nullptr;
    ConnectionFrame* m_frameTarget = nullptr;
    QLineEdit* m_diffTool = nullptr;
    QFrame* m_testing;
    QLabel* m_testingText;
};

} // namespace tessix

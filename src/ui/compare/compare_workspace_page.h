#pragma once

#include "project/ddl_generation.h"
#include "project/project.h"
#include "project/project_details.h"
#include "ui/shell/workspace_page.h"
#include "util/date_time.h"
#include "workspace/compare/diff_tool.h"

#include <QString>
#include <memory>
#include <string>

class QStackedWidget;

namespace tessix {

class AgentTable;
class CompareResultsPage;
class ComparisonController;
class ComparisonTreePanel;
class ComparisonView;
class CompareSetupPage;
class ConnectionFrameModel;
class LocalDatabases;
class SimilarProjectsPanel;

// What the right side of a comparison is: another project's DDL file or a history copy of the open
// project's own.
enum class RightSideKind { Project, History };

// The two files the comparison view is asked to compare.
struct ComparedFiles {
    std::string leftDdlFile;
    std::string rightDdlFile;
    RightSideKind rightKind = RightSideKind::Project;
};

// The "Compare DDL" page: the setup page that chooses the right side (another project, a history copy,
// another database of the server, or two projects), the generation of both sides' DDL files with the
// "Generate Database Schema" panel, and the results page with the project header. The setup ends in
// compare(), where the comparison view will take over.
class CompareWorkspacePage : public WorkspacePage {
public:
    explicit CompareWorkspacePage(const PageContext& context);
    ~CompareWorkspacePage() override;

    QString id() const override;
    QString caption() const override;
    PageAction action() const override;
    QWidget* widget() const override;
    QList<QAction*> windowActions() const override { return m_windowActions; }
    ShortcutHelp shortcutHelp() const override;
    void activated() override;
    bool handleEscape() override;
    void projectOpened(const OpenedProject& opened) override;
    void projectClosed() override;
    void databasesShown(const std::vector<std::string>& databases, const std::string& current) override;
    void ddlGenerationFinished(const DdlGenerationResult& result) override;
    std::vector<OwnedTaskGroup> ownedTasks() override;

    // Shows the setup page; refused with "Please wait for the tasks to finish" while tasks run (unless it
    // shows already).
    void showSetup();
    // Shows the results page.
    void showResults();
    bool setupShowing() const;

    // The setup page's three comparisons of the open project and "Compare Projects".
    void compareWithSimilarProject(int row);
    void compareWithHistory(int row);
    void compareWithDatabase(const QString& database);
    void compareProjects();

    // Regenerates the left (open project's) / right (chosen project's) DDL file; false when it did not start.
    bool generateLeft();
    bool generateRight();
    // "Refresh" / "Refresh Both": regenerates both files.
    void refreshBoth();
    bool bothRefreshing() const { return m_bothRefreshing; }
    bool rightGenerating() const;

    // The comparison of two DDL files (the comparison view is not built yet: the page shows what it would
    // compare).
    void compare(const std::string& leftDdlFile, const std::string& rightDdlFile, RightSideKind rightKind);
    // The last compare() call; empty files when none.
    const ComparedFiles& lastComparison() const { return m_lastComparison; }
    int comparisonCount() const { return m_comparisons; }
    // The comparison shown on the results page.
    ComparisonController& comparison() const { return *m_comparison; }

    // A client object for the right project, or null when the right side is not a project.
    std::unique_ptr<AgentTable> createTargetClient() const;
    // The diff program to start for two files.
    DiffToolChoice diffTool() const;
    const std::string& targetDdlFile() const { return m_targetDdlFile; }

    CompareSetupPage& setupPage() const { return *m_setup; }
    CompareResultsPage& resultsPage() const { return *m_results; }
    SimilarProjectsPanel& similarProjectsPanel() const { return *m_similarPanel; }
    // The frame models of "Compare Projects": 1 source, 2 target.
    ConnectionFrameModel& frameModel(int side);

private:
    class RightGenerationWindow;

    void connectSetup();
    // The comparison's tree, view and controller under the results page's header, and the keys that update
    // one side from the other.
    void buildComparison();
    void connectResults();
    void ensureFrames();
    void displayActiveProject();
    void initLeftDdl();
    void refillProjectLists();
    void setRightKind(RightSideKind kind);
    // The right side's project box shows `name` (added to its items when missing) / is chosen.
    void putRightProject(const QString& name);
    // Shows the right project and its DDL file (generating it when missing), then compares unless told not
    // to.
    void chooseRightProject(bool compareNow = true);
    // The project the right side's box names; -1 when it names none.
    int rightProjectIndex() const;
    void chooseHistory();
    void compareWithProjectFile();
    void compareWithHistoryFile();
    void compareAgain();
    void rightFinished(const DdlGenerationResult& result);
    void join();
    void updateButtons();
    // Tests both frames' connections with `panelTestingConnection` showing; false when one failed.
    bool testConnections(ConnectionFrameModel& left, ConnectionFrameModel& right);
    void openSimilarProjects(QWidget* anchor);
    void similarProjectsAccepted(const std::vector<std::string>& names);
    void rebuildSimilarProjects();
    std::vector<std::string> similarNames() const;
    void refreshDatabases();
    bool leftGenerating() const;
    std::string leftDdlFile() const;

    PageContext m_context;
    QWidget* m_page;
    QStackedWidget* m_stack;
    CompareSetupPage* m_setup;
    CompareResultsPage* m_results;
    ComparisonTreePanel* m_comparisonTree;
    ComparisonView* m_comparisonView;
    ComparisonController* m_comparison;
    QList<QAction*> m_windowActions;
    SimilarProjectsPanel* m_similarPanel;
    std::unique_ptr<LocalDatabases> m_localDatabases;
    // The hidden left and right frames of another database of the server, then the source and target
    // frames of "Compare Projects".
    std::unique_ptr<ConnectionFrameModel> m_frames[4];
    int m_targetProjectIndex = -1;
    Project m_targetProject;
    ProjectDetails m_targetDetails;
    std::string m_targetDdlFile;
    DateValue m_targetDdlTime = 0;
    bool m_bothRefreshing = false;
    // Set while a side's end is handled: its request still counts as running until then.
    bool m_leftEnding = false;
    bool m_rightEnding = false;
    ComparedFiles m_lastComparison;
    int m_comparisons = 0;
    std::unique_ptr<RightGenerationWindow> m_rightWindow;
    // Last, so that a right generation still running ends while the rest is there.
    std::unique_ptr<DdlGeneration> m_rightGeneration;
};

} // namespace tessix

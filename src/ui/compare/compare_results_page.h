#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tessix {

class ProjectBox;

// The comparison's results page: "Refresh", "New comparison", the title and "x" above the project header
// (the open project at the left, the right side's project or history file at the right, each with its DDL
// file and age), and under it the place of the comparison view.
class CompareResultsPage : public QWidget {
    Q_OBJECT
public:
    explicit CompareResultsPage(QWidget* parent = nullptr);

    // The left column: name + " - " + database, server, database, tunnel.
    void showLeftProject(const QString& title, const QString& server, const QString& database,
                         const QString& tunnel);
    // The right column's project labels.
    void showRightProject(const QString& server, const QString& database, const QString& tunnel);
    // Shows the project page (sky blue, "Type: <project>") or the history page of the right column.
    void showRightKindProject(bool project);
    bool rightIsProject() const;
    // The line above the comparison: the two files compared and their ages.
    void showComparison(const QString& text);
    // Puts the comparison's tree at the left of its view, under the project header (the page's own "Refresh
    // Both" and the line of the two files then stay hidden).
    void placeComparison(QWidget* tree, QWidget* view);

    QLabel* leftDdlLabel() const { return m_leftDdl; }
    QLabel* rightDdlLabel() const { return m_rightDdl; }
    QLabel* historyLabel() const { return m_historyDdl; }
    QLabel* rightTypeLabel() const { return m_rightType; }
    QComboBox* similarProjects() const { return m_similarProjects; }
    QComboBox* olderVersions() const { return m_olderVersions; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* newComparisonButton() const { return m_newComparison; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* refreshBothButton() const { return m_refreshBoth; }
    QPushButton* leftGenerateButton() const { return m_leftGenerate; }
    QPushButton* rightGenerateButton() const { return m_rightGenerate; }
    QPushButton* similarEditButton() const { return m_similarEdit; }
    QPushButton* viewTextButton() const { return m_viewText; }
    QPushButton* spawnButton() const { return m_spawn; }
    QPushButton* startRightButton() const { return m_startRight; }
    QLabel* comparisonText() const { return m_comparison; }
    ProjectBox* currentProjectBox() const { return m_currentProject; }

signals:
    // A file label was double-clicked (0 left, 1 right project, 2 history).
    void fileLabelDoubleClicked(int which);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();

    QPushButton* m_refresh;
    QPushButton* m_newComparison;
    QPushButton* m_close;
    ProjectBox* m_currentProject = nullptr;
    QLabel* m_leftServer = nullptr;
    QLabel* m_leftDatabase = nullptr;
    QLabel* m_leftTunnel = nullptr;
    QLabel* m_leftDdl = nullptr;
    QPushButton* m_leftGenerate = nullptr;
    QPushButton* m_viewText = nullptr;
    QPushButton* m_spawn = nullptr;
    QWidget* m_rightPanel = nullptr;
    QLabel* m_rightType = nullptr;
    QStackedWidget* m_rightPages = nullptr;
    QWidget* m_projectPage = nullptr;
    QComboBox* m_similarProjects = nullptr;
    QPushButton* m_similarEdit = nullptr;
    QLabel* m_rightServer = nullptr;
    QLabel* m_rightDatabase = nullptr;
    QLabel* m_rightTunnel = nullptr;
    QLabel* m_rightDdl = nullptr;
    QPushButton* m_rightGenerate = nullptr;
    QPushButton* m_startRight = nullptr;
    QComboBox* m_olderVersions = nullptr;
    QLabel* m_historyDdl = nullptr;
    QPushButton* m_refreshBoth;
    QLabel* m_comparison;
    QVBoxLayout* m_viewLayout = nullptr;
};

} // namespace tessix

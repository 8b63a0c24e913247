/*
 * Lays out the results page of a database comparison. At the top is a bar with refresh, new and
 * close buttons, and below it a fixed-height header split into a left database column and a right
 * database column. Under the header is a view area with "Refresh Both" and a label for the
 * comparison text. The right column is a stack of a project page and a history page, switched by
 * showRightKindProject. The owner fills the labels through showLeftProject, showRightProject and
 * showComparison, and later calls placeComparison to put the comparison tree and view side by
 * side. An event filter turns double-clicks on the three DDL file labels into
 * fileLabelDoubleClicked with 0, 1 or 2.
 */
#include "ui/compare/compare_results_page.h"

#include "ui/compare/named_controls.h"
#include "ui/compare/project_box.h"
#include "ui/widgets/palette_colours.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessix {

namespace {

// The header's fixed height keeps it from growing, so extra vertical space goes to the view area,
// which is added with stretch 1.
constexpr int kHeaderHeight = 126;
// Background tints of the right column: this one while it shows a project, the next while it shows
// history.
const QColor kProjectColour(135, 206, 235);
const QColor kHistoryColour(188, 224, 209);

} // namespace

// The buttons and the pending label are made in the initialiser list with this page as parent; the
// columns are built in the body.
CompareResultsPage::CompareResultsPage(QWidget* parent)
    : QWidget(parent), m_refresh(namedButton(tr("Refresh"), "bRefreshCompareDdl", this)),
      m_newComparison(namedButton(tr("New comparison"), "bNewComparison", this)),
      m_close(namedButton(tr("x"), "bCloseComparison", this)),
      m_refreshBoth(namedButton(tr("Refresh Both"), "bRefreshBoth", this)),
      m_comparison(namedLabel("lblComparisonPending", this)) {
    setObjectName("tsSplashTab2_Results");
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_refresh);
    bar->addWidget(m_newComparison);
    auto* title = new QLabel(tr("Database Comparision"), this);
    title->setStyleSheet("font-size: 14pt");
    bar->addWidget(title, 1, Qt::AlignCenter);
    bar->addWidget(m_close);

    auto* header = new QSplitter(Qt::Horizontal, this);
    header->setObjectName("panelCompareDdlProjects");
    header->setFixedHeight(kHeaderHeight);
    header->addWidget(buildLeftColumn());
    header->addWidget(buildRightColumn());

    auto* view = new QWidget(this);
    view->setObjectName("panelCompareDdl");
    // The comparison label wraps, sits at the top left and can be selected with the mouse, so its
    // text can be copied.
    m_comparison->setWordWrap(true);
    m_comparison->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_comparison->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Kept as a member because placeComparison adds the comparison splitter to this layout later.
    m_viewLayout = new QVBoxLayout(view);
    m_viewLayout->addWidget(m_refreshBoth, 0, Qt::AlignLeft);
    m_viewLayout->addWidget(m_comparison);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(header);
    layout->addWidget(view, 1);
    // Must come after buildRightColumn, which creates the stack, panel and type label this call
    // uses; the page starts on the project kind.
    showRightKindProject(true);
}

// The column is created without a parent and gets one when the header splitter takes it.
QWidget* CompareResultsPage::buildLeftColumn() {
    auto* column = new QWidget;
    column->setObjectName("PanelTopLeftProject");
    m_currentProject = new ProjectBox("cbCompareCurrentProject", column);
    m_leftServer = namedLabel("lblServerNameLeft", column);
    m_leftDatabase = namedLabel("lblDatabaseLeft", column);
    m_leftTunnel = namedLabel("lblTunnelLeft", column);
    m_leftDdl = namedLabel("lblLeftDdlFileName", column);
    // Lets eventFilter report a double-click on the left DDL file name as 0.
    m_leftDdl->installEventFilter(this);
    m_leftGenerate = namedButton(tr("Regenerate"), "bGetDBSchemaInternal", column);
    m_leftGenerate->setToolTip(tr("Generate the left database's DDL file again"));
    m_viewText = namedButton(tr("View Database Text"), "bViewDatabaseText", column);
    m_spawn = namedButton(tr("Spawn new session"), "bSpawnNewSession", column);
    auto* form = new QFormLayout;
    form->addRow(tr(" Current project: "), m_currentProject);
    form->addRow(tr("Server:"), m_leftServer);
    form->addRow(tr("Database:"), m_leftDatabase);
    form->addRow(tr("Tunnel:"), m_leftTunnel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_leftDdl, 1);
    buttons->addWidget(m_leftGenerate);
    buttons->addWidget(m_viewText);
    buttons->addWidget(m_spawn);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(tr("Left database"), column));
    layout->addLayout(form);
    layout->addLayout(buttons);
    return column;
}

// Kept in m_rightPanel because showRightKindProject tints it later; auto-fill is set so the panel
// paints its own background.
QWidget* CompareResultsPage::buildRightColumn() {
    m_rightPanel = new QWidget;
    m_rightPanel->setObjectName("panelRightProject");
    m_rightPanel->setAutoFillBackground(true);
    m_rightType = namedLabel("lblRightProjectType", m_rightPanel);
    m_rightPages = new QStackedWidget(m_rightPanel);
    m_rightPages->setObjectName("pcRightProject");

    m_projectPage = new QWidget;
    m_projectPage->setObjectName("tsCompareWithProject");
    m_similarProjects = new QComboBox(m_projectPage);
    m_similarProjects->setObjectName("cbSimilarProjects");
    // The filter swallows key presses on this combo box, so it can only be changed with the mouse.
    m_similarProjects->installEventFilter(this);
    m_similarEdit = namedButton("...", "bEditSimilarProjects", m_projectPage);
    m_rightServer = namedLabel("lblServerNameRight", m_projectPage);
    m_rightDatabase = namedLabel("lblDatabaseRight", m_projectPage);
    m_rightTunnel = namedLabel("lblTunnerRight", m_projectPage);
    m_rightDdl = namedLabel("lblRightDdlFileName", m_projectPage);
    m_rightDdl->installEventFilter(this);
    m_rightGenerate = namedButton(tr("Regenerate"), "bGetDBSchemaExternal", m_projectPage);
    m_rightGenerate->setToolTip(tr("Generate the right database's DDL file again"));
    m_startRight = namedButton(tr("Open in new session"), "bStartWithRightProject", m_projectPage);
    auto* choose = new QHBoxLayout;
    choose->addWidget(m_similarProjects, 1);
    choose->addWidget(m_similarEdit);
    auto* form = new QFormLayout;
    form->addRow(tr(" Compare with:"), choose);
    form->addRow(tr("Server:"), m_rightServer);
    form->addRow(tr("Database:"), m_rightDatabase);
    form->addRow(tr("Tunnel:"), m_rightTunnel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_rightDdl, 1);
    buttons->addWidget(m_rightGenerate);
    buttons->addWidget(m_startRight);
    auto* projectLayout = new QVBoxLayout(m_projectPage);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    projectLayout->addLayout(form);
    projectLayout->addLayout(buttons);

    auto* historyPage = new QWidget;
    historyPage->setObjectName("tsCompareWithHistory");
    m_olderVersions = new QComboBox(historyPage);
    m_olderVersions->setObjectName("cbOlderDLLVersions");
    m_historyDdl = namedLabel("lblCompareHistoryDdlFileName", historyPage);
    m_historyDdl->installEventFilter(this);
    auto* historyLayout = new QFormLayout(historyPage);
    historyLayout->addRow(tr(" Compare with:"), m_olderVersions);
    historyLayout->addRow(m_historyDdl);

    // The order of adding sets the indices: project page 0, history page 1, which
    // showRightKindProject relies on.
    m_rightPages->addWidget(m_projectPage);
    m_rightPages->addWidget(historyPage);
    auto* layout = new QVBoxLayout(m_rightPanel);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Right Database"), m_rightPanel));
    top->addStretch(1);
    top->addWidget(m_rightType);
    layout->addLayout(top);
    layout->addWidget(m_rightPages, 1);
    return m_rightPanel;
}

// The title goes to the project box, while server, database and tunnel are plain label text.
void CompareResultsPage::showLeftProject(const QString& title, const QString& server, const QString& database,
                                         const QString& tunnel) {
    m_currentProject->showText(title);
    m_leftServer->setText(server);
    m_leftDatabase->setText(database);
    m_leftTunnel->setText(tunnel);
}

// Fills only the project page; the history page's controls are left as they are.
void CompareResultsPage::showRightProject(const QString& server, const QString& database,
                                          const QString& tunnel) {
    m_rightServer->setText(server);
    m_rightDatabase->setText(database);
    m_rightTunnel->setText(tunnel);
}

// For example, false selects index 1 (the history page), tints the panel with the history colour
// and shows "Type: <history>".
void CompareResultsPage::showRightKindProject(bool project) {
    m_rightPages->setCurrentIndex(project ? 0 : 1);
    setBackgroundTint(*m_rightPanel, project ? kProjectColour : kHistoryColour);
    m_rightType->setText(project ? tr("Type: <project>") : tr("Type: <history>"));
}

// Compares the current page with the project page rather than checking an index, so it stays true
// only while that exact page is shown.
bool CompareResultsPage::rightIsProject() const {
    return m_rightPages->currentWidget() == m_projectPage;
}

void CompareResultsPage::showComparison(const QString& text) {
    m_comparison->setText(text);
}

// Returning true consumes key presses on the similar-projects combo. Every other event except a
// double-click goes straight to the base class.
bool CompareResultsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_similarProjects && event->type() == QEvent::KeyPress)
        return true;
    if (event->type() != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    // A double-click on a DDL label emits its index (left 0, right 1, history 2) but is not
    // consumed; it still reaches the base filter below.
    if (watched == m_leftDdl)
        emit fileLabelDoubleClicked(0);
    else if (watched == m_rightDdl)
        emit fileLabelDoubleClicked(1);
    else if (watched == m_historyDdl)
        emit fileLabelDoubleClicked(2);
    return QWidget::eventFilter(watched, event);
}

// The splitter is parented to this page and takes ownership of the tree and the view. Stretch
// factor 1 gives the view any extra width, and the starting sizes of 260 and 900 set the first
// split.
void CompareResultsPage::placeComparison(QWidget* tree, QWidget* view) {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("splitterComparison");
    splitter->addWidget(tree);
    splitter->addWidget(view);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 900});
    m_viewLayout->addWidget(splitter, 1);
    // The view has its own "Refresh Both", and the header already names both files with their ages.
    m_refreshBoth->hide();
    // The comparison view replaces the pending text label, so the label is hidden instead of being
    // kept in step.
    m_comparison->hide();
}

} // namespace tessix

/*
 * Builds the comparison setup page as three tabs: comparing the open project with something else,
 * comparing two chosen projects, and the diff-tool setting. The page never acts on a choice
 * itself. Buttons and double-clicks emit signals carrying a row, a database name or a side number
 * (1 source, 2 target). The show methods refill the widgets from data the receiver supplies. The
 * connection frames are added later by setFrames, into holder widgets that buildProjectsSide
 * creates. A floating testing panel sits outside every layout and is positioned by hand.
 */
#include "ui/compare/compare_setup_page.h"

#include "ui/compare/named_controls.h"
#include "ui/compare/project_box.h"
#include "ui/dialogs/connection_frame.h"
#include "util/strings.h"
#include "workspace/compare/diff_tool.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Turns the std::string fields of ProjectRow and similar values into widget texts.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Builds the flat three-column tree used for the similar-projects list and for both lists of
// "Compare Projects". Rows have no children, so the root decoration is off. The header order must
// match the item texts in fillProjectTree.
QTreeWidget* projectTree(const QString& objectName, QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(objectName);
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels({QObject::tr("Project"), QObject::tr("Database"), QObject::tr("Server")});
    tree->setColumnWidth(0, 170);
    tree->setColumnWidth(1, 130);
    tree->setColumnWidth(2, 120);
    return tree;
}

// Adds one top-level item per row in vector order, so an item's top-level index equals its index
// in rows. compareWithProject sends exactly that index as the row.
void fillProjectTree(QTreeWidget* tree, const std::vector<ProjectRow>& rows) {
    tree->clear();
    for (const ProjectRow& row : rows)
        new QTreeWidgetItem(tree, {qt(row.name), qt(row.database), qt(row.server)});
}

} // namespace

CompareSetupPage::CompareSetupPage(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)), m_testing(new QFrame(this)),
      m_testingText(new QLabel(m_testing)) {
    setObjectName("tsSplashTab1_Define");
    auto* title = new QLabel(tr("Database Comparision"), this);
    title->setStyleSheet("font-size: 16pt");
    m_tabs->addTab(buildCurrentTab(), tr("Compare Current With..."));
    m_tabs->addTab(buildProjectsTab(), tr("Compare Projects"));
    m_tabs->addTab(buildSettingsTab(), tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_tabs, 1);

    // The testing panel belongs to the page but to no layout, so it floats above the tabs.
    // showTesting places it and shows it; it starts hidden.
    m_testing->setObjectName("panelTestingConnection");
    m_testing->setFrameShape(QFrame::Box);
    m_testing->setAutoFillBackground(true);
    auto* testingLayout = new QVBoxLayout(m_testing);
    testingLayout->addWidget(new QLabel(tr("Test connection"), m_testing));
    testingLayout->addWidget(m_testingText);
    // This fixed size is what showTesting centres on the page.
    m_testing->resize(260, 70);
    m_testing->hide();
}

CompareSetupPage::~CompareSetupPage() = default;

QWidget* CompareSetupPage::buildCurrentTab() {
    auto* tab = new QWidget;
    tab->setObjectName("tsCompareCurrentWith");
    // The project box opens nothing itself; its open handler only asks, through a signal, for the
    // project list window. The box is stored through a QComboBox pointer.
    auto* current = new ProjectBox("cbCompareCurrentProject2", tab);
    current->setOpenHandler([this] { emit projectListRequested(); });
    m_currentProject = current;
    m_serverName = new QLabel(tab);
    m_serverName->setObjectName("lblServerName");
    m_databaseName = new QLabel(tab);
    m_databaseName->setObjectName("lblDatabaseName");
    m_applicationUrl = new QLabel(tab);
    m_applicationUrl->setObjectName("lblApplicationUrl");
    auto* head = new QFormLayout;
    head->addRow(tr("Current project: "), m_currentProject);
    head->addRow(tr("Server:"), m_serverName);
    head->addRow(tr("Database:"), m_databaseName);
    head->addRow(tr("Tunnel:"), m_applicationUrl);

    // Builds one group box: the list fills the box, the extra buttons sit at the left under it,
    // and Compare sits at the right. It returns the box and its Compare button for wiring.
    auto section = [tab](const QString& caption, QAbstractItemView* list, const QString& compareName,
                         QList<QWidget*> extras) {
        auto* box = new QGroupBox(caption, tab);
        auto* buttons = new QHBoxLayout;
        for (QWidget* extra : extras)
            buttons->addWidget(extra);
        buttons->addStretch(1);
        QPushButton* compare = namedButton(tr("Compare"), compareName, box);
        buttons->addWidget(compare);
        // Compare needs a chosen entry: the button is enabled while the list has one.
        const auto followChoice = [list, compare] { compare->setEnabled(list->currentIndex().isValid()); };
        // Run once at build time, so a section whose list starts empty also starts with Compare
        // disabled.
        followChoice();
        // Besides a change of choice, a model reset or a removal of rows can drop the current
        // entry. These connections keep the button in step in all three cases.
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, compare, followChoice);
        connect(list->model(), &QAbstractItemModel::modelReset, compare, followChoice);
        connect(list->model(), &QAbstractItemModel::rowsRemoved, compare, followChoice);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(list, 1);
        layout->addLayout(buttons);
        return std::pair{box, compare};
    };

    // Only this section has an extra button: "customize ..." opens the editor for the
    // similar-projects names.
    m_similarProjects = projectTree("lvSimilarProjects", tab);
    m_customize = namedButton(tr("customize ..."), "lblCustomizeSimilarProjects", tab);
    const auto [similarBox, compareProject] =
        section(tr("Compare with other project:"), m_similarProjects, "bCompareWithProject", {m_customize});
    m_history = new QListWidget(tab);
    m_history->setObjectName("lbOlderDLLVersions");
    const auto [historyBox, compareHistory] =
        section(tr("Compare with history:"), m_history, "bCompareWithHistory", {});
    m_databases = new QListWidget(tab);
    m_databases->setObjectName("ListBox1");
    QPushButton* refreshDatabases = namedButton(tr("refresh databases"), "lblRefreshDatabases", tab);
    const auto [databaseBox, compareDatabase] =
        section(tr("Compare with other database on the same server:"), m_databases, "bCompareWithDatabase",
                {refreshDatabases});

    // Gives the top-level index of the chosen item, or -1 when nothing is current. That index is
    // the row the signal carries.
    const auto projectRow = [this] {
        QTreeWidgetItem* item = m_similarProjects->currentItem();
        return item ? m_similarProjects->indexOfTopLevelItem(item) : -1;
    };
    // A double-click or Compare with no chosen row emits nothing.
    const auto compareWithProject = [this, projectRow] {
        if (projectRow() >= 0)
            emit compareWithProjectRequested(projectRow());
    };
    const auto compareWithHistory = [this] {
        if (m_history->currentRow() >= 0)
            emit compareWithHistoryRequested(m_history->currentRow());
    };
    // The database section sends the item's text, not its row, because the receiver loads the
    // frame by database name.
    const auto compareWithDatabase = [this] {
        if (m_databases->currentItem())
            emit compareWithDatabaseRequested(m_databases->currentItem()->text());
    };
    connect(compareProject, &QPushButton::clicked, this, compareWithProject);
    connect(m_similarProjects, &QTreeWidget::itemDoubleClicked, this, compareWithProject);
    connect(compareHistory, &QPushButton::clicked, this, compareWithHistory);
    connect(m_history, &QListWidget::itemDoubleClicked, this, compareWithHistory);
    connect(compareDatabase, &QPushButton::clicked, this, compareWithDatabase);
    connect(m_databases, &QListWidget::itemDoubleClicked, this, compareWithDatabase);
    connect(m_customize, &QPushButton::clicked, this, [this] { emit customizeRequested(); });
    connect(refreshDatabases, &QPushButton::clicked, this, [this] { emit refreshDatabasesRequested(); });

    auto* sections = new QHBoxLayout;
    // The similar-projects section gets 3 of the 7 width parts; history and databases get 2 each.
    sections->addWidget(similarBox, 3);
    sections->addWidget(historyBox, 2);
    sections->addWidget(databaseBox, 2);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(head);
    layout->addLayout(sections, 1);
    return tab;
}

// Builds one side of "Compare Projects". Side 1 is the source; any other value is the target. The
// conditional assignments store the side's widgets in the matching pair of fields, which the
// side-taking getters in the header read back.
QWidget* CompareSetupPage::buildProjectsSide(int side) {
    auto* box = new QGroupBox(side == 1 ? tr("Source Project") : tr("Target Project"));
    auto* filter = new QLineEdit(box);
    filter->setObjectName(side == 1 ? "edFilter1" : "edFilter2");
    filter->setPlaceholderText(tr("filter"));
    QTreeWidget* list = projectTree(side == 1 ? "lvProjectsList1" : "lvProjectsList2", box);
    QPushButton* setToCurrent =
        namedButton(tr("set to current"), side == 1 ? "lblSetToCurrent1" : "lblSetToCurrent2", box);
    // Stays empty with a zero-margin column until setFrames puts the side's connection frame in
    // it.
    auto* holder = new QWidget(box);
    new QVBoxLayout(holder);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    (side == 1 ? m_filter1 : m_filter2) = filter;
    (side == 1 ? m_projectsList1 : m_projectsList2) = list;
    (side == 1 ? m_frameHolder1 : m_frameHolder2) = holder;
    // Only the side number is sent; the receiver reads the filter text back through
    // projectsFilter(side).
    connect(filter, &QLineEdit::textChanged, this, [this, side] { emit projectsFilterChanged(side); });
    // A null current item, which can follow a refill, is ignored, so only a real project name
    // reaches projectPicked.
    connect(list, &QTreeWidget::currentItemChanged, this, [this, side](QTreeWidgetItem* item) {
        if (item)
            emit projectPicked(side, item->text(0));
    });
    connect(setToCurrent, &QPushButton::clicked, this, [this, side] { emit setToCurrentRequested(side); });
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(filter);
    layout->addWidget(list, 1);
    layout->addWidget(setToCurrent, 0, Qt::AlignLeft);
    layout->addWidget(holder);
    return box;
}

QWidget* CompareSetupPage::buildProjectsTab() {
    auto* tab = new QWidget;
    tab->setObjectName("tsCompareProjects");
    QPushButton* copyRight = namedButton(tr("copy settings >>"), "lblCopySettingsRight", tab);
    QPushButton* copyLeft = namedButton(tr("<< copy settings"), "lblCopySettingsLeft", tab);
    QPushButton* compare = namedButton(tr("Compare"), "bCompareProjects", tab);
    // Carries the side copied from: 1 copies source into target, 2 copies target into source.
    connect(copyRight, &QPushButton::clicked, this, [this] { emit copySettingsRequested(1); });
    connect(copyLeft, &QPushButton::clicked, this, [this] { emit copySettingsRequested(2); });
    connect(compare, &QPushButton::clicked, this, [this] { emit compareProjectsRequested(); });
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(copyRight);
    middle->addWidget(copyLeft);
    middle->addStretch(1);
    auto* sides = new QHBoxLayout;
    sides->addWidget(buildProjectsSide(1), 1);
    sides->addLayout(middle);
    sides->addWidget(buildProjectsSide(2), 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(sides, 1);
    layout->addWidget(compare, 0, Qt::AlignRight);
    return tab;
}

QWidget* CompareSetupPage::buildSettingsTab() {
    auto* tab = new QWidget;
    tab->setObjectName("tsCompareSettings");
    m_diffTool = new QLineEdit(tab);
    // The stored setting is the window's hidden control; this field edits it.
    m_diffTool->setObjectName("edDiffToolSetting");
    // The placeholder lists the default diff tools joined by ", ". It shows what an empty setting
    // means.
    m_diffTool->setPlaceholderText(
        tr("empty: the first of %1 found on PATH").arg(qt(join(defaultDiffTools(), ", "))));
    auto* layout = new QFormLayout(tab);
    // kDiffToolCaption is translated when the tab is built, and a colon is added for the form
    // label.
    layout->addRow(tr(kDiffToolCaption) + ":", m_diffTool);
    return tab;
}

void CompareSetupPage::showCurrentProject(const QString& name, const QString& server, const QString& database,
                                          const QString& tunnel) {
    // The field is typed as QComboBox. buildCurrentTab stores a ProjectBox in it, and the cast
    // reaches ProjectBox's showText.
    static_cast<ProjectBox*>(m_currentProject)->showText(name);
    m_serverName->setText(server);
    m_databaseName->setText(database);
    m_applicationUrl->setText(tunnel);
}

void CompareSetupPage::showSimilarProjects(const std::vector<ProjectRow>& rows) {
    fillProjectTree(m_similarProjects, rows);
}

void CompareSetupPage::showHistory(const QStringList& names) {
    m_history->clear();
    m_history->addItems(names);
}

void CompareSetupPage::showDatabases(const QStringList& databases) {
    m_databases->clear();
    m_databases->addItems(databases);
}

void CompareSetupPage::showProjectLists(const std::vector<ProjectRow>& source,
                                        const std::vector<ProjectRow>& target) {
    // With both lists' signals blocked, clearing and refilling them emits no currentItemChanged.
    // So a refill alone never fires projectPicked and never reloads a frame.
    const QSignalBlocker blockSource(m_projectsList1);
    const QSignalBlocker blockTarget(m_projectsList2);
    fillProjectTree(m_projectsList1, source);
    fillProjectTree(m_projectsList2, target);
}

// Each call adds one more frame to each holder. The workspace page calls it only once, when
// ensureFrames first creates the models.
void CompareSetupPage::setFrames(ConnectionFrameModel& source, ConnectionFrameModel& target) {
    m_frameSource = new ConnectionFrame(source, m_frameHolder1);
    m_frameSource->setObjectName("frameSource");
    m_frameHolder1->layout()->addWidget(m_frameSource);
    m_frameTarget = new ConnectionFrame(target, m_frameHolder2);
    m_frameTarget->setObjectName("frameTarget");
    m_frameHolder2->layout()->addWidget(m_frameTarget);
}

// An empty text hides the panel. Any other text centres it on the page. For example, an 800x600
// page and the 260x70 panel give (270, 265).
void CompareSetupPage::showTesting(const QString& text) {
    if (text.isEmpty()) {
        m_testing->hide();
        return;
    }
    m_testingText->setText(text);
    m_testing->move((width() - m_testing->width()) / 2, (height() - m_testing->height()) / 2);
    m_testing->show();
    // raise keeps the panel above the tab widget. repaint paints it at once, because the caller
    // runs its connection tests right away without returning to the event loop.
    m_testing->raise();
    m_testing->repaint();
}

} // namespace tessix

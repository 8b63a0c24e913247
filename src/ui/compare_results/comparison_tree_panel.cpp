/*
 * Builds the filter edit, the tree over ComparisonTreeModel, the visible state boxes and a hidden
 * panel of option and kind switches. Every filter keystroke and every box toggle emits
 * runRequested. compareOptions and compareFilter read the boxes on each call, so every run uses
 * their values at that moment. showObjects rebuilds the model and restores the selection by text.
 * The tree's currentChanged is the only place that sets m_selectedText and emits selectionChanged.
 */
#include "ui/compare_results/comparison_tree_panel.h"

#include "ui/compare_results/comparison_tree_model.h"
#include "ui/widgets/tree_filter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessix {

ComparisonTreePanel::ComparisonTreePanel(QWidget* parent)
    : QWidget(parent), m_filter(new QLineEdit(this)), m_tree(new QTreeView(this)),
      m_model(new ComparisonTreeModel(this)), m_optionsPanel(new QWidget(this)) {
    setObjectName("panelCompareTree");

    m_filter->setObjectName("edFilterTreeView");
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->installEventFilter(new NavigationKeysToView(m_tree, m_filter));
    // Each keystroke asks for a full new run.
    connect(m_filter, &QLineEdit::textChanged, this, &ComparisonTreePanel::runRequested);

    setUpObjectTree(m_tree, m_model);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The display text is an object's name or a category's caption, so a selected
                // category is announced by its caption too.
                m_selectedText = current.data().toString();
                emit selectionChanged(m_selectedText);
            });
    buildMenu();
    // Making the node under the pointer current updates m_selectedText before the menu acts, so
    // "Copy object name" copies that node.
    connect(m_tree, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        // The node under the pointer is the one the menu works on.
        const QModelIndex under = m_tree->indexAt(at);
        if (under.isValid())
            m_tree->setCurrentIndex(under);
        m_menu->popup(m_tree->viewport()->mapToGlobal(at));
    });

    auto* visibility = new QWidget(this);
    visibility->setObjectName("panelCompareVisibility");
    auto* caption = new QLabel(tr("Comparison Options:"), visibility);
    m_identical = addBox(visibility, "cbIdentical", tr("identical"), true);
    m_leftOnly = addBox(visibility, "cbLeftOnly", tr("left only"), true);
    m_rightOnly = addBox(visibility, "cbRightOnly", tr("right only"), true);
    m_modified = addBox(visibility, "cbModified", tr("modified"), true);
    auto* boxes = new QGridLayout(visibility);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(caption, 0, 0, 1, 2);
    boxes->addWidget(m_identical, 1, 0);
    boxes->addWidget(m_leftOnly, 1, 1);
    boxes->addWidget(m_rightOnly, 2, 0);
    boxes->addWidget(m_modified, 2, 1);

    // The switches exist with the values every comparison uses; nothing shows them.
    m_optionsPanel->setObjectName("panelDDLFilters");
    // A default-constructed CompareOptions gives the starting values; because the panel stays
    // hidden, the values never change.
    const CompareOptions options;
    m_caseSensitive = addBox(m_optionsPanel, "cbCaseSensitive", tr("Case Sensitive"), options.caseSensitive);
    m_trim = addBox(m_optionsPanel, "cbTrim", tr("Trim"), options.trim);
    m_sortFields =
        addBox(m_optionsPanel, "cbSortFields", tr("Ignore field order (Sort fields)"), options.sortFields);
    m_ignoreOwners = addBox(m_optionsPanel, "cbIgnoreOwners", tr("Ignore owners"), options.ignoreOwners);
    m_singleLine =
        addBox(m_optionsPanel, "cbObjectTextAsSingleLine", tr("Sp as single line"), options.singleLine);
    m_ignoreComments =
        addBox(m_optionsPanel, "cbIgnoreComments", tr("Ignore comments"), options.ignoreComments);
    m_tables = addBox(m_optionsPanel, "bShowTables", tr("Tables"), true);
    m_views = addBox(m_optionsPanel, "bShowViews", tr("Views"), true);
    m_procedures = addBox(m_optionsPanel, "bShowSPs", tr("Stored Procs"), true);
    m_other = addBox(m_optionsPanel, "bShowOther", tr("Other Object"), true);
    auto* optionsLayout = new QVBoxLayout(m_optionsPanel);
    // Only the panel's own check boxes are laid out, in the order they were added as its children.
    for (QCheckBox* box : m_optionsPanel->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly))
        optionsLayout->addWidget(box);
    m_optionsPanel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(filterRow(m_filter, "bClearCompareFilter", this));
    layout->addWidget(m_tree, 1);
    layout->addWidget(visibility);
    layout->addWidget(m_optionsPanel);
}

QCheckBox* ComparisonTreePanel::addBox(QWidget* parent, const char* name, const QString& caption,
                                       bool checked) {
    // The toggled connection is made after setChecked, so the initial value does not request a
    // run.
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    connect(box, &QCheckBox::toggled, this, &ComparisonTreePanel::runRequested);
    return box;
}

CompareOptions ComparisonTreePanel::compareOptions() const {
    CompareOptions options;
    options.caseSensitive = m_caseSensitive->isChecked();
    options.trim = m_trim->isChecked();
    options.sortFields = m_sortFields->isChecked();
    options.ignoreOwners = m_ignoreOwners->isChecked();
    options.singleLine = m_singleLine->isChecked();
    options.ignoreComments = m_ignoreComments->isChecked();
    return options;
}

CompareFilter ComparisonTreePanel::compareFilter() const {
    CompareFilter filter;
    filter.nameFilter = m_filter->text().toStdString();
    filter.tables = m_tables->isChecked();
    filter.views = m_views->isChecked();
    filter.procedures = m_procedures->isChecked();
    filter.other = m_other->isChecked();
    filter.identical = m_identical->isChecked();
    filter.leftOnly = m_leftOnly->isChecked();
    filter.rightOnly = m_rightOnly->isChecked();
    filter.modified = m_modified->isChecked();
    return filter;
}

void ComparisonTreePanel::showObjects(const std::vector<ComparedObject>& objects) {
    // Kept from the last selection: the run the model read may already be replaced.
    const QString remembered = m_selectedText;
    {
        // One selection change for the whole rebuild: the one that picks the node shown afterwards.
        const QSignalBlocker quiet(m_tree->selectionModel());
        m_model->rebuild(objects);
        m_tree->expandAll();
    }
    // Only an object name is restored; a remembered category caption does not match and falls to
    // the first table.
    QModelIndex selected = m_model->objectIndex(remembered);
    if (!selected.isValid())
        selected = m_model->index(0, 0, m_model->categoryIndex("Tables"));
    if (!selected.isValid())
        selected = m_model->categoryIndex("Tables");
    // Scrolling to "Tables" first brings the top of the tree into view before the selected node is
    // scrolled to.
    m_tree->scrollTo(m_model->categoryIndex("Tables"));
    // Outside the blocker, this change of the current node emits the single selectionChanged of
    // the rebuild.
    m_tree->setCurrentIndex(selected);
    m_tree->scrollTo(selected);
}

QString ComparisonTreePanel::selectedText() const {
    return m_selectedText;
}

void ComparisonTreePanel::selectText(const QString& text) {
    // Categories can be selected this way too; unknown text leaves the selection alone.
    const QModelIndex found = m_model->indexOfText(text);
    if (!found.isValid())
        return;
    m_tree->setCurrentIndex(found);
    m_tree->scrollTo(found);
}

void ComparisonTreePanel::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName("popupCompareTree");
    m_menu->addAction(tr("Generate script to update right database >>"), this,
                      &ComparisonTreePanel::updateRightRequested);
    m_menu->addAction(tr("Generate script to update left database <<"), this,
                      &ComparisonTreePanel::updateLeftRequested);
    // Copies the cached text, which is the caption when a category is selected.
    m_menu->addAction(tr("Copy object name"), this,
                      [this] { QApplication::clipboard()->setText(selectedText()); });
}

} // namespace tessix

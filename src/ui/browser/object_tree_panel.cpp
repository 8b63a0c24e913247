/*
 * Hosts the object tree with its filter box and database box, and turns user actions into signals
 * that carry node text. showObjects rebuilds the model and restores the selection by text. The
 * context menu is prepared from the node selected when it opens, using the type-code callback.
 * Each menu item re-selects that node before emitting. setDatabases fills the database box under a
 * flag so the fill isn't reported as a choice.
 */
#include "ui/browser/object_tree_panel.h"

#include "ui/browser/object_tree_model.h"
#include "ui/widgets/swallow_keys.h"
#include "ui/widgets/tree_filter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessix {

ObjectTreePanel::ObjectTreePanel(std::function<std::string(const std::string&)> typeOf, QWidget* parent)
    : QWidget(parent), m_typeOf(std::move(typeOf)), m_filter(new QLineEdit(this)),
      m_databases(new QComboBox(this)), m_tree(new QTreeView(this)), m_model(new ObjectTreeModel(this)) {
    setObjectName("panelTreeView");
    m_databases->setObjectName("cbDatabases");
    m_databases->setMaxVisibleItems(20);
    // Placeholder items, shown until setDatabases replaces them.
    m_databases->addItems({"master", "temp"});
    // A database is only picked from the list.
    m_databases->installEventFilter(new SwallowKeys(m_databases));
    connect(m_databases, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Set by setDatabases while it clears and refills the box, so the text changes that causes
        // emit nothing.
        if (!m_fillingDatabases)
            emit databaseChosen(text);
    });

    m_filter->setObjectName("edFilterTreeView");
    m_filter->setPlaceholderText(tr("Filter"));
    // Qt runs the filter installed last first, so NavigationKeysToView sees each key before this
    // panel's eventFilter.
    m_filter->installEventFilter(this);
    m_filter->installEventFilter(new NavigationKeysToView(m_tree, m_filter));
    connect(m_filter, &QLineEdit::textChanged, this, &ObjectTreePanel::filterChanged);

    setUpObjectTree(m_tree, m_model);
    // The node's display text is passed on, which for a group node is its caption.
    connect(m_tree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { emit openRequested(index.data().toString()); });
    buildMenu();
    connect(m_tree, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        prepareMenu();
        m_menu->popup(m_tree->viewport()->mapToGlobal(at));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_databases);
    layout->addLayout(filterRow(m_filter, "bClearTreeFilter", this));
    layout->addWidget(m_tree, 1);
}

QString ObjectTreePanel::filterText() const {
    return m_filter->text();
}

void ObjectTreePanel::showObjects(const std::vector<DatabaseObject>& objects,
                                  const std::vector<std::uint32_t>& passing, bool forceNoSelection) {
    // With forceNoSelection nothing is remembered, so the Tables group is selected instead.
    const QString remembered = forceNoSelection ? QString() : selectedText();
    m_model->rebuild(objects, passing);
    m_tree->expandAll();
    // A remembered node that is no longer shown leaves no selection; an empty remembered text
    // picks the Tables group.
    QModelIndex selected = m_model->indexOfText(remembered);
    if (remembered.isEmpty())
        selected = m_model->groupIndex(ObjectGroup::Tables);
    if (!selected.isValid())
        return;
    m_tree->setCurrentIndex(selected);
    m_tree->scrollTo(selected);
}

QString ObjectTreePanel::selectedText() const {
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? current.data().toString() : QString();
}

void ObjectTreePanel::selectText(const QString& text) {
    const QModelIndex found = m_model->indexOfText(text);
    if (!found.isValid())
        return;
    m_tree->setCurrentIndex(found);
    m_tree->scrollTo(found);
}

void ObjectTreePanel::setDatabases(const std::vector<std::string>& databases, const std::string& current) {
    m_fillingDatabases = true;
    m_databases->clear();
    for (const std::string& database : databases)
        m_databases->addItem(QString::fromStdString(database));
    m_databases->setCurrentText(QString::fromStdString(current));
    m_fillingDatabases = false;
}

std::vector<std::string> ObjectTreePanel::databases() const {
    std::vector<std::string> items;
    for (int i = 0; i < m_databases->count(); ++i)
        items.push_back(m_databases->itemText(i).toStdString());
    return items;
}

bool ObjectTreePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_filter || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Other keys return false so the line edit still receives them.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Enter opens the tree's current node, not the filter text; with no current node the text is
    // empty.
    emit openRequested(selectedText());
    return true;
}

void ObjectTreePanel::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName("popupTreeView");
    m_edit = m_menu->addAction(tr("Edit"), this, [this] { emit editRequested(menuNodeText()); });
    m_editInNewQuery = m_menu->addAction(tr("Edit in new query window"), this,
                                         [this] { emit editInNewQueryRequested(menuNodeText()); });
    m_menu->addAction(tr("Script object to clipboard"), this,
                      [this] { emit scriptToClipboardRequested(menuNodeText()); });
    m_menu->addSeparator();
    m_top100 = m_menu->addAction(tr("Select/Edit top 100"), this,
                                 [this] { emit selectTopRequested(menuNodeText(), 100); });
    m_top1000 = m_menu->addAction(tr("Select/Edit top 1000"), this,
                                  [this] { emit selectTopRequested(menuNodeText(), 1000); });
    m_count =
        m_menu->addAction(tr("Select count(*)"), this, [this] { emit selectCountRequested(menuNodeText()); });
}

void ObjectTreePanel::prepareMenu() {
    m_menuNode = selectedText();
    // Group nodes and an empty selection give an empty type, which disables every item that needs
    // an object; "Script object to clipboard" is never disabled.
    const std::string type = m_menuNode.isEmpty() ? std::string() : m_typeOf(m_menuNode.toStdString());
    const bool object = !type.empty();
    // Only the type codes "T" and "V" allow the select and count items.
    const bool selectable = type == "T" || type == "V";
    m_edit->setEnabled(object);
    m_editInNewQuery->setEnabled(object);
    m_top100->setEnabled(selectable);
    m_top1000->setEnabled(selectable);
    m_count->setEnabled(selectable);
}

QString ObjectTreePanel::menuNodeText() {
    // The menu is non-modal, so the current node may have moved since prepareMenu; re-selecting it
    // keeps the tree in step with the emitted text.
    selectText(m_menuNode);
    return m_menuNode;
}

} // namespace tessix

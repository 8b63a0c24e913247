/*
 * Builds a tree's filter row, sets up an object tree, and forwards navigation keys from a filter
 * box to a view. The two functions and the filter class are independent of one another, and
 * NavigationKeysToView only sends events on to the view it was given.
 */
#include "ui/widgets/tree_filter.h"

#include "ui/widgets/icons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

namespace tessix {

QHBoxLayout* filterRow(QLineEdit* filter, const char* clearName, QWidget* parent) {
    auto* clear = new QToolButton(parent);
    clear->setObjectName(clearName);
    clear->setIcon(themeIcon("edit-clear", QStyle::SP_LineEditClearButton));
    clear->setToolTip(QObject::tr("Clear filter"));
    // The button empties the box through its own clear slot, so the box's textChanged signal fires
    // as it does for any edit.
    QObject::connect(clear, &QToolButton::clicked, filter, &QLineEdit::clear);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // A stretch of 1 gives the box all the width the button leaves.
    row->addWidget(filter, 1);
    row->addWidget(clear);
    return row;
}

void setUpObjectTree(QTreeView* tree, QAbstractItemModel* model) {
    tree->setObjectName("tvObjects");
    tree->setModel(model);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
}

NavigationKeysToView::NavigationKeysToView(QAbstractItemView* view, QObject* parent)
    : QObject(parent), m_view(view) {}

bool NavigationKeysToView::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // A fresh copy carries the key and its modifiers to the view, and returning true consumes
        // the original, so the box's text and cursor stay as they are.
        QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(m_view, &forwarded);
        return true;
    }
    default:
        // Every other key, Left, Right, Home and End included, stays with the filter box.
        return false;
    }
}

} // namespace tessix

#pragma once

#include <QObject>

class QAbstractItemModel;
class QAbstractItemView;
class QHBoxLayout;
class QLineEdit;
class QTreeView;
class QWidget;

namespace tessix {

// A row of a tree's filter box and the small button beside it (named `clearName`) that empties it.
QHBoxLayout* filterRow(QLineEdit* filter, const char* clearName, QWidget* parent);

// An object tree `tvObjects` over `model`: no header, rows of one height, not editable, its menu asked for
// through customContextMenuRequested.
void setUpObjectTree(QTreeView* tree, QAbstractItemModel* model);

// Installed on a filter box: Up, Down, Page Up and Page Down move the view's selection while the box keeps
// the focus and its text.
class NavigationKeysToView : public QObject {
public:
    NavigationKeysToView(QAbstractItemView* view, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
};

} // namespace tessix

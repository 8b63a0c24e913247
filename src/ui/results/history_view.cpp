/*
 * Lists the SqlHistory's entries in a three-column tree, one row per entry, and copies the
 * selected entry to the clipboard on Ctrl+C or the "Copy object text" button. The constructor sets
 * the history's onChanged to refresh, so the whole list is rebuilt each time the history reports a
 * change; that callback captures this view. Copying relies on the item's row position matching the
 * entry's position, which holds because refresh adds one top-level item per entry in entries()
 * order.
 */
#include "ui/results/history_view.h"

#include "ui/widgets/icons.h"
#include "workspace/results/sql_history.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessix {

HistoryView::HistoryView(SqlHistory& history, QWidget* parent) : QWidget(parent), m_history(history) {
    m_list = new QTreeWidget(this);
    m_list->setObjectName("lvSqlHistory");
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHeaderLabels({tr("#"), tr("Statement"), tr("Time")});
    m_list->setColumnWidth(0, 50);
    m_list->header()->setStretchLastSection(false);
    // The statement column takes the spare width, while the time column sizes to its text.
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto* copyShortcut = new QAction(m_list);
    copyShortcut->setShortcut(QKeySequence::Copy);
    // WidgetShortcut makes Ctrl+C act only while the list has focus, so copy elsewhere in the
    // window is untouched.
    copyShortcut->setShortcutContext(Qt::WidgetShortcut);
    m_list->addAction(copyShortcut);
    connect(copyShortcut, &QAction::triggered, this, &HistoryView::copySelected);

    auto* copy = new QPushButton(themeIcon("edit-copy"), tr("Copy object text"), this);
    copy->setObjectName("bCopyHistory");
    connect(copy, &QPushButton::clicked, this, &HistoryView::copySelected);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);
    m_history.onChanged = [this] { refresh(); };
}

void HistoryView::refresh() {
    m_list->clear();
    for (const SqlHistoryEntry& entry : m_history.entries())
        m_list->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(entry.number), QString::fromStdString(entry.text),
                                 QString::fromStdString(entry.time)}));
    // Scrolls to the last entry; an empty history skips this, as there is no item to reach.
    if (m_list->topLevelItemCount() > 0)
        m_list->scrollToItem(m_list->topLevelItem(m_list->topLevelItemCount() - 1));
}

void HistoryView::copySelected() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    QApplication::clipboard()->setText(
        QString::fromStdString(m_history.copyText(size_t(m_list->indexOfTopLevelItem(item)))));
}

} // namespace tessix

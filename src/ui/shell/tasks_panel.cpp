/*
 * Lists the task list's rows in a flat three-column tree. Cancel, or a double-click with Ctrl
 * held, cancels the current row's task. The view holds copies of the row texts, so refresh must be
 * called to bring it back in line with the list.
 */
#include "ui/shell/tasks_panel.h"

#include "workspace/shell/task_list.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessix {

TasksPanel::TasksPanel(TaskList& tasks, QWidget* parent)
    : CaptionPanel("panelTasks", tr("Active Tasks"), parent), m_tasks(tasks) {
    m_view = new QTreeWidget(this);
    m_view->setObjectName("lvTasks");
    m_view->setRootIsDecorated(false);
    m_view->setHeaderLabels({tr("Id"), tr("Task"), tr("Group")});
    m_view->header()->setStretchLastSection(false);
    // Only the Task column stretches; Id and Group keep their 40 and 50 pixels.
    m_view->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_view->setColumnWidth(0, 40);
    m_view->setColumnWidth(2, 50);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("bCancelTask");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    bodyLayout()->addWidget(m_view, 1);
    bodyLayout()->addLayout(buttons);
    resize(420, 200);
    connect(cancel, &QPushButton::clicked, this, &TasksPanel::cancelSelected);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this] {
        // The modifiers are read when the signal arrives, so a plain double-click does nothing.
        if (QApplication::keyboardModifiers() & Qt::ControlModifier)
            cancelSelected();
    });
}

void TasksPanel::refresh() {
    // Rebuilt from scratch in the list's row order, so a row's position equals its index in
    // rows().
    m_view->clear();
    for (const TaskRow& row : m_tasks.rows())
        m_view->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(row.id), QString::fromStdString(row.text),
                                 QString::fromStdString(row.group)}));
}

void TasksPanel::cancelSelected() {
    QTreeWidgetItem* item = m_view->currentItem();
    if (!item)
        return;
    // The row's top-level position is passed as the task index, which matches the list only as of
    // the last refresh.
    m_tasks.cancelTask(size_t(m_view->indexOfTopLevelItem(item)));
}

} // namespace tessix

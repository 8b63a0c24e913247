#pragma once

#include "ui/widgets/caption_panel.h"

class QTreeWidget;

namespace tessix {

class TaskList;

// The "Active Tasks" panel: one row per request in flight (id, text, group) and "Cancel" for the selected
// row; a double-click with Ctrl held cancels too.
class TasksPanel : public CaptionPanel {
    Q_OBJECT
public:
    TasksPanel(TaskList& tasks, QWidget* parent);

    // Shows the list's rows again.
    void refresh();
    QTreeWidget* view() const { return m_view; }

private:
    void cancelSelected();

    TaskList& m_tasks;
    QTreeWidget* m_view;
};

} // namespace tessix

#pragma once

#include <QList>
#include <QWidget>

class QAction;

namespace tessix {

// The "_Debug" page: the hidden controls the two settings stores mirror ("Application" and "Project"; the
// program settings have their own page), and
// the current query page's file name ("edCurrentEditorFileName", which the query editor fills), and a button
// for each developer command of the pages.
class DebugPage : public QWidget {
    Q_OBJECT
public:
    explicit DebugPage(const QList<QAction*>& commands, QWidget* parent = nullptr);
};

} // namespace tessix

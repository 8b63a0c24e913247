#pragma once

#include <QWidget>

namespace tessix {

// The "_Debug" page: the hidden controls the two settings stores mirror ("Application" and "Project"), and
// the current query page's file name ("edCurrentEditorFileName", which the query editor fills).
class DebugPage : public QWidget {
    Q_OBJECT
public:
    explicit DebugPage(QWidget* parent = nullptr);
};

} // namespace tessix

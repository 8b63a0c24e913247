#pragma once

#include <QWidget>

class QLineEdit;

namespace tessix {

// The "_Debug" page: the hidden controls the two settings stores mirror ("Application" and "Project"), and
// the current page's file name.
class DebugPage : public QWidget {
    Q_OBJECT
public:
    explicit DebugPage(QWidget* parent = nullptr);

    // Shows "...\" + the current query page's file name.
    void setCurrentEditorFileName(const QString& fileName);

private:
    QLineEdit* m_currentEditorFileName;
};

} // namespace tessix

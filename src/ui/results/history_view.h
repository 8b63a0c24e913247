#pragma once

#include <QWidget>

class QTreeWidget;

namespace tessix {

class SqlHistory;

// The "SQL History" page: the statements run in this project (number, statement, time) and "Copy object
// text", which (like Ctrl+C in the list) copies the selected statement with its line breaks.
class HistoryView : public QWidget {
    Q_OBJECT
public:
    HistoryView(SqlHistory& history, QWidget* parent = nullptr);

    // Shows the history's entries again.
    void refresh();
    // Puts the selected statement on the clipboard.
    void copySelected();

    QTreeWidget* list() const { return m_list; }

private:
    SqlHistory& m_history;
    QTreeWidget* m_list;
};

} // namespace tessix

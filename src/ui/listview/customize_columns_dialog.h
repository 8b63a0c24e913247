#pragma once

#include "workspace/listview/column_chooser.h"

#include <QDialog>

class QListWidget;

namespace tessix {

// "Customize Columns": the shown columns in order beside the fields not shown, with "add >>",
// "<< remove", "move up" and "move down" (a double click adds or removes too), "OK" and "Cancel".
class CustomizeColumnsDialog : public QDialog {
    Q_OBJECT
public:
    CustomizeColumnsDialog(ColumnChooser chooser, QWidget* parent = nullptr);

    const ColumnChooser& chooser() const { return m_chooser; }
    QListWidget* shownList() const { return m_shown; }
    QListWidget* availableList() const { return m_available; }

private:
    void add();
    void remove();
    void move(bool up);
    void refresh(int shownRow, int availableRow);

    ColumnChooser m_chooser;
    QListWidget* m_shown;
    QListWidget* m_available;
};

} // namespace tessix

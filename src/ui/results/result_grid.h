#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QTableView;

namespace tessix {

class ClientTable;
class GridEditBar;
class ResultTableModel;
class Table;

// The "DB View": the result grid (one column per field, editable: every edit goes into the client table's
// change log) under a tool bar with "save columns", "restore columns" and "arrange columns" and the edit
// tool bar.
class ResultGrid : public QWidget {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget* parent = nullptr);

    // Shows the result a client table holds with these column widths; null shows none.
    void showTable(ClientTable* source, const std::vector<int>& widths);
    // The widths a new result's columns get before any rule: wide enough for the caption and the first rows.
    std::vector<int> defaultWidths(const Table& table) const;

    std::vector<std::string> columnCaptions() const;
    std::vector<int> columnWidths() const;
    void setColumnWidths(const std::vector<int>& widths);
    int gridWidth() const;

    QTableView* view() const { return m_view; }
    ResultTableModel* model() const { return m_model; }
    GridEditBar* editBar() const { return m_editBar; }
    // The rows that hold a selected cell, in order.
    std::vector<int> selectedRows() const;

signals:
    void saveColumnsClicked();
    void restoreColumnsClicked();
    void arrangeColumnsClicked();
    // A cell was clicked (or became current by the keyboard).
    void cellChosen(int row, int column);
    // F2 while a cell is being edited: the "Edit field" panel is wanted.
    void fieldPanelRequested();

private:
    QTableView* m_view;
    ResultTableModel* m_model;
    GridEditBar* m_editBar;
};

} // namespace tessix

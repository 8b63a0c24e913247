#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QTableView;

namespace tessix {

class ResultTableModel;
struct Table;

// The "DB View": the result grid (one column per field, read-only) under a tool bar with "save columns",
// "restore columns" and "arrange columns".
class ResultGrid : public QWidget {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget* parent = nullptr);

    // Shows a result with these column widths.
    void showTable(std::shared_ptr<const Table> table, const std::vector<int>& widths);
    // The widths a new result's columns get before any rule: wide enough for the caption and the first rows.
    std::vector<int> defaultWidths(const Table& table) const;

    std::vector<std::string> columnCaptions() const;
    std::vector<int> columnWidths() const;
    void setColumnWidths(const std::vector<int>& widths);
    int gridWidth() const;

    QTableView* view() const { return m_view; }
    ResultTableModel* model() const { return m_model; }

signals:
    void saveColumnsClicked();
    void restoreColumnsClicked();
    void arrangeColumnsClicked();

private:
    QTableView* m_view;
    ResultTableModel* m_model;
};

} // namespace tessix

#pragma once

#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <string>

class QMenu;
class QToolButton;

namespace tessix {

class DataList;
class ListViewModel;
class Reporter;
class Table;

// The data-aware list view: a copy of a result shown as a virtual list. A click on a header sorts by that
// column; the filter button that appears on the header under the pointer filters a column by one of its
// values; a right click on the header chooses, resets and customizes the columns, which are kept in the
// columns file "columns_" + object name + ".ini" of the settings folder from one run to the next.
class DataListView : public QTableView {
    Q_OBJECT
public:
    explicit DataListView(Reporter& reporter, QWidget* parent = nullptr);
    // Writes the columns file.
    ~DataListView() override;

    // Fixes the columns file in `folder` and, when it exists, takes its columns.
    void setColumnsFolder(const std::filesystem::path& folder);
    const std::filesystem::path& columnsFile() const { return m_columnsFile; }

    // Empties the list and its copy.
    void clearData();
    // Copies the table with the key field `keyField`.
    void loadDataIntoMemory(const Table& table, const std::string& keyField);
    // One column per field.
    void initColumns();
    // All rows in table order.
    void fillListView();
    // A new result: clear, then, when the table is open, load, build the columns and fill.
    void reload(const Table& table, const std::string& keyField);

    // A click on a column's header.
    void columnClicked(int column);
    // Columns (comma-separated) whose first sort is descending.
    void setDescendingColumns(const std::string& names);

    // The filter menu of a column, opened below the filter button: its values, "-", "Clear filter".
    void showFilterMenu(int column);
    // The columns menu: one item per field, "-", "Reset columns", "Customize columns".
    void showColumnsMenu(const QPoint& globalPos);
    // "Customize Columns" (modal).
    void customizeColumns();

    const DataList& list() const;
    ListViewModel* listModel() const { return m_model; }
    QToolButton* filterButton() const { return m_filterButton; }
    QMenu* filterMenu() const { return m_filterMenu; }
    QMenu* columnsMenu() const { return m_columnsMenu; }

signals:
    // The rows were sorted.
    void sortChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Runs a change of the list and shows it with the columns' widths and the scroll position kept.
    template <class Change> void changeList(Change&& change);
    void applyColumnWidths();
    void placeFilterButton(int column);
    void checkPointer();
    void columnDragged(int oldVisual, int newVisual);
    void columnResized(int column, int width);
    void applyFilter(int column, const QString& value);

    Reporter& m_reporter;
    ListViewModel* m_model;
    QToolButton* m_filterButton;
    QMenu* m_filterMenu;
    QMenu* m_columnsMenu;
    QTimer m_pointerCheck;
    std::filesystem::path m_columnsFile;
    int m_hoverColumn = -1;
    bool m_changing = false;
};

} // namespace tessix

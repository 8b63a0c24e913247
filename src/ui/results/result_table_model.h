#pragma once

#include "table/table.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

namespace tessix {

class ClientTable;

// The result a client table holds as an editable table model: one column per field, cells as text (numbers
// with "." and right-aligned, date-times "yyyy-mm-dd hh:nn:ss", NULL as a grey italic "NULL", unlike an
// empty text). Texts are made only for the cells a view asks for, so a large result shows at once. Every
// edit is posted into the client table's change log at once (its guards may refuse it); changed cells and
// new rows are marked until the log is merged.
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows the result of `source` (nothing for null). The client table must outlive its showing.
    void setSource(ClientTable* source);
    ClientTable* source() const { return m_source; }
    // The result shown; null when none.
    const Table* table() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Posts the typed text into the cell.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Sets a cell to a text, or to NULL (nullopt), as one posted edit of its row; false when the client
    // table or the column refused it (editRefused says why).
    bool setCell(int row, int column, const std::optional<QString>& text);
    // Appends a row of NULLs; its index, or -1 when refused.
    int appendRow();
    // Deletes these rows (no question asked).
    void deleteRows(std::vector<int> rows);
    // The change log was merged or dropped: the markers are repainted.
    void changesSettled();

    // The text of a cell's value; empty for NULL.
    static QString cellText(const Value& value);
    // The cells as TAB-separated lines, one a row from the first to the last row and column among them
    // (cells between that are not among them stay empty). A text holding a TAB, a line break or a quote
    // is quoted, its quotes doubled, as spreadsheets read it.
    QString tabSeparatedText(const QModelIndexList& cells) const;

signals:
    // An edit was refused: the message to show.
    void editRefused(const QString& message);

private:
    // The background of a cell changed since the load (or of a new row); invalid when unchanged.
    QVariant changeMarker(size_t row, size_t column) const;

    ClientTable* m_source = nullptr;
};

} // namespace tessix

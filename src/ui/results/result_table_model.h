#pragma once

#include "table/table.h"

#include <QAbstractTableModel>
#include <memory>

namespace tessix {

// The rows of a loaded result as a read-only table model: one column per field, cells as text (numbers
// with "." and right-aligned, date-times "yyyy-mm-dd hh:nn:ss", NULL as a grey italic "NULL", unlike an empty
// text). Texts are made
// only for the cells a view asks for, so a large result shows at once.
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows another result (nothing for a null table).
    void setTable(std::shared_ptr<const Table> table);
    const Table* table() const { return m_table.get(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of a cell's value; empty for NULL.
    static QString cellText(const Value& value);
    // The cells as TAB-separated lines, one a row from the first to the last row and column among them
    // (cells between that are not among them stay empty). A text holding a TAB, a line break or a quote
    // is quoted, its quotes doubled, as spreadsheets read it.
    QString tabSeparatedText(const QModelIndexList& cells) const;

private:
    std::shared_ptr<const Table> m_table;
};

} // namespace tessix

#pragma once

#include "workspace/listview/data_list.h"

#include <QAbstractTableModel>

namespace tessix {

// The data-aware list as a table model: one row per visible row, one column per list column, cells as the
// list's texts (date-times in the user's date and time format). The model holds the texts; views only ask
// for the cells they show.
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A visible row's key value (the key field's integer), when the load found the key field.
    static constexpr int kKeyRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    const DataList& list() const { return m_list; }

    // Runs `change` on the list and lets the views show the result.
    template <class Change> void change(Change&& change) {
        beginResetModel();
        change(m_list);
        endResetModel();
    }
    // Records a column's new width; the views already show it.
    void setColumnWidth(int column, int width) { m_list.setColumnWidth(size_t(column), width); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    DataList m_list;
};

} // namespace tessix

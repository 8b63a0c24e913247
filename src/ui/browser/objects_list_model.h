#pragma once

#include "project/schema_cache.h"

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

namespace tessix {

// The objects panel's list: name (with the type's image) and type code of the cached objects that passed
// the panel's filters. Reset per rebuild; no item objects per row.
class ObjectsListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows `passing` (indices into `objects`). `objects` must outlive the next rebuild.
    void rebuild(const std::vector<DatabaseObject>& objects, std::vector<std::uint32_t> passing);
    // The row whose name equals `caption` without regard to case; -1 when none.
    int rowOfCaption(const QString& caption) const;
    const DatabaseObject& objectAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<DatabaseObject>* m_objects = nullptr;
    std::vector<std::uint32_t> m_rows;
};

// The fields list of the objects panel: name (with the key image for key columns) and type.
class FieldsListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString name;
        QString type;
        bool primaryKey = false;
    };
    using QAbstractTableModel::QAbstractTableModel;

    void rebuild(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }
    int rowOfCaption(const QString& caption) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> m_rows;
};

} // namespace tessix

#pragma once

#include "project/schema_cache.h"
#include "workspace/browser/object_kinds.h"

#include <QAbstractItemModel>
#include <cstdint>
#include <vector>

namespace tessix {

// The object tree's model: the six groups ("Other" only when it has objects) with the cached objects that
// passed the filter under them. One model, reset per filter change; no item objects per row.
class ObjectTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Shows `passing` (indices into `objects`, in list order). `objects` must outlive the next rebuild.
    void rebuild(const std::vector<DatabaseObject>& objects, const std::vector<std::uint32_t>& passing);
    // The node whose text equals `text` exactly (objects first, then groups); invalid when none.
    QModelIndex indexOfText(const QString& text) const;
    QModelIndex groupIndex(ObjectGroup group) const;
    bool isGroup(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Group {
        ObjectGroup group;
        std::vector<std::uint32_t> objects;
    };

    const std::vector<DatabaseObject>* m_objects = nullptr;
    std::vector<Group> m_groups;
};

} // namespace tessix

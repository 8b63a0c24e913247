#pragma once

#include "project/schema_cache.h"
#include "ui/widgets/grouped_tree_model.h"
#include "workspace/browser/object_kinds.h"

#include <cstdint>
#include <vector>

namespace tessix {

// The object tree's model: the six groups ("Other" only when it has objects) with the cached objects that
// passed the filter under them. One model, reset per filter change; no item objects per row.
class ObjectTreeModel : public GroupedTreeModel {
    Q_OBJECT
public:
    using GroupedTreeModel::GroupedTreeModel;

    // Shows `passing` (indices into `objects`, in list order). `objects` must outlive the next rebuild.
    void rebuild(const std::vector<DatabaseObject>& objects, const std::vector<std::uint32_t>& passing);
    // The node whose text equals `text` exactly (objects first, then groups); invalid when none.
    QModelIndex indexOfText(const QString& text) const;
    QModelIndex groupIndex(ObjectGroup group) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const std::vector<DatabaseObject>* m_objects = nullptr;
};

} // namespace tessix

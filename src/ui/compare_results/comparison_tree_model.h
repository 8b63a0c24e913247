#pragma once

#include "compare/ddl_comparison.h"
#include "ui/widgets/grouped_tree_model.h"

#include <vector>

namespace tessix {

// The comparison's object tree: the categories "Tables", "Views", "Procedures", "Functions", "Triggers"
// (always) and "Other" (only with objects), each with the objects of a run under it in run order. Objects
// are drawn by state: left only blue and right only maroon, both bold; modified bold; identical regular.
// One model, reset per run; no item objects per row.
class ComparisonTreeModel : public GroupedTreeModel {
    Q_OBJECT
public:
    // The state code of a node (0 for a category, else CompareState's value) under this role.
    static constexpr int StateRole = Qt::UserRole;

    using GroupedTreeModel::GroupedTreeModel;

    // Shows the objects of a run. `objects` must outlive the next rebuild.
    void rebuild(const std::vector<ComparedObject>& objects);
    // The first object node whose text equals `text` exactly; invalid when none.
    QModelIndex objectIndex(const QString& text) const;
    // objectIndex, else the category of that caption; invalid when none.
    QModelIndex indexOfText(const QString& text) const;
    // The category node of a caption ("Tables"); invalid when the tree has none.
    QModelIndex categoryIndex(const QString& caption) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const std::vector<ComparedObject>* m_objects = nullptr;
};

} // namespace tessix

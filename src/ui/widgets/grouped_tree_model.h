#pragma once

#include <QAbstractItemModel>
#include <cstdint>
#include <vector>

namespace tessix {

// A two-level tree model without item objects: group nodes at the top, each with its members (indices into
// the derived model's own list) under it. The derived model fills the groups inside a reset and gives the
// data of both kinds of node.
class GroupedTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    bool isGroup(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;

protected:
    struct Group {
        int key; // what the derived model knows the group by
        std::vector<std::uint32_t> members;
    };

    // The index of a group's node, and of the member at `row` of that group.
    QModelIndex groupNode(size_t group) const;
    QModelIndex memberNode(size_t group, size_t row) const;
    // The group of a node (for a member, its group's), and the list index of a member node.
    const Group& groupOf(const QModelIndex& index) const;
    std::uint32_t memberOf(const QModelIndex& member) const;
    // The first member node for which `matches(list index)` holds, in group order; invalid when none.
    template <class Matches> QModelIndex findMember(Matches matches) const {
        for (size_t g = 0; g < m_groups.size(); ++g)
            for (size_t row = 0; row < m_groups[g].members.size(); ++row)
                if (matches(m_groups[g].members[row]))
                    return memberNode(g, row);
        return {};
    }

    std::vector<Group> m_groups;
};

} // namespace tessix

/*
 * Implements the index arithmetic of a two-level tree with no item objects. Each index carries in
 * its internal id whether it is a group (0) or a member, and for a member which group it belongs
 * to. index, parent and rowCount derive everything from that id and m_groups, so stored indices
 * rely on m_groups changing only inside a model reset.
 */
#include "ui/widgets/grouped_tree_model.h"

namespace tessix {

namespace {

// Members carry their group's row + 1 as internal id; groups carry 0.
constexpr quintptr kGroupId = 0;

} // namespace

bool GroupedTreeModel::isGroup(const QModelIndex& index) const {
    return index.isValid() && index.internalId() == kGroupId;
}

QModelIndex GroupedTreeModel::groupNode(size_t group) const {
    // Groups sit at the top level, so their row is their position in m_groups.
    return createIndex(int(group), 0, kGroupId);
}

QModelIndex GroupedTreeModel::memberNode(size_t group, size_t row) const {
    // Example: the third member of group 0 has row 2 and id 1; the first member of group 2 has row
    // 0 and id 3.
    return createIndex(int(row), 0, quintptr(group + 1));
}

const GroupedTreeModel::Group& GroupedTreeModel::groupOf(const QModelIndex& index) const {
    // For a member, the id minus 1 gives the group's position; members never carry id 0, so the
    // subtraction cannot wrap.
    return m_groups[isGroup(index) ? size_t(index.row()) : size_t(index.internalId() - 1)];
}

std::uint32_t GroupedTreeModel::memberOf(const QModelIndex& member) const {
    return groupOf(member).members[size_t(member.row())];
}

QModelIndex GroupedTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_groups.size()) ? groupNode(size_t(row)) : QModelIndex();
    // Members have no children: a member as parent, or a row past the group's size, gives an
    // invalid index.
    if (!isGroup(parent) || row >= int(m_groups[size_t(parent.row())].members.size()))
        return {};
    return memberNode(size_t(parent.row()), size_t(row));
}

QModelIndex GroupedTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isGroup(child))
        return {};
    // A member's parent is rebuilt from its id alone, since no index stores its parent.
    return groupNode(size_t(child.internalId() - 1));
}

int GroupedTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_groups.size());
    if (!isGroup(parent))
        return 0;
    return int(m_groups[size_t(parent.row())].members.size());
}

int GroupedTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

} // namespace tessix

#include "ui/browser/object_tree_model.h"

#include "ui/browser/browser_icons.h"

namespace tessix {

namespace {

// Children carry their group's row + 1 as internal id; groups carry 0.
constexpr quintptr kGroupId = 0;

constexpr ObjectGroup kGroupOrder[] = {ObjectGroup::Tables,    ObjectGroup::Views,    ObjectGroup::Procedures,
                                       ObjectGroup::Functions, ObjectGroup::Triggers, ObjectGroup::Other};

} // namespace

void ObjectTreeModel::rebuild(const std::vector<DatabaseObject>& objects,
                              const std::vector<std::uint32_t>& passing) {
    beginResetModel();
    m_objects = &objects;
    m_groups.clear();
    for (ObjectGroup group : kGroupOrder)
        m_groups.push_back({group, {}});
    for (std::uint32_t index : passing)
        m_groups[size_t(groupOfType(objects[index].objectType))].objects.push_back(index);
    if (m_groups.back().objects.empty())
        m_groups.pop_back();
    endResetModel();
}

QModelIndex ObjectTreeModel::indexOfText(const QString& text) const {
    if (text.isEmpty())
        return {};
    const std::string wanted = text.toStdString();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const std::vector<std::uint32_t>& members = m_groups[g].objects;
        for (size_t row = 0; row < members.size(); ++row)
            if ((*m_objects)[members[row]].objectName == wanted)
                return createIndex(int(row), 0, quintptr(g + 1));
    }
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (text == QLatin1String(groupCaption(m_groups[g].group)))
            return createIndex(int(g), 0, kGroupId);
    return {};
}

QModelIndex ObjectTreeModel::groupIndex(ObjectGroup group) const {
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].group == group)
            return createIndex(int(g), 0, kGroupId);
    return {};
}

bool ObjectTreeModel::isGroup(const QModelIndex& index) const {
    return index.isValid() && index.internalId() == kGroupId;
}

QModelIndex ObjectTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_groups.size()) ? createIndex(row, 0, kGroupId) : QModelIndex();
    if (!isGroup(parent) || row >= int(m_groups[size_t(parent.row())].objects.size()))
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex ObjectTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isGroup(child))
        return {};
    return createIndex(int(child.internalId() - 1), 0, kGroupId);
}

int ObjectTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_groups.size());
    if (!isGroup(parent))
        return 0;
    return int(m_groups[size_t(parent.row())].objects.size());
}

int ObjectTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant ObjectTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        const ObjectGroup group = m_groups[size_t(index.row())].group;
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(groupCaption(group));
        if (role == Qt::DecorationRole)
            return browserIcon(kGroupImage);
        return {};
    }
    const DatabaseObject& object =
        (*m_objects)[m_groups[size_t(index.internalId() - 1)].objects[size_t(index.row())]];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(object.objectName);
    if (role == Qt::DecorationRole)
        return browserIcon(imageOfType(object.objectType));
    return {};
}

} // namespace tessix

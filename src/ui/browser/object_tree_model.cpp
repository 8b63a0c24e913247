/*
 * Builds the grouped tree of filtered objects. rebuild resets the model and fills one member list
 * per group with indices into the cache's vector. data reads names and images through those
 * indices, and lookups search object names first and group captions second.
 */
#include "ui/browser/object_tree_model.h"

#include "ui/browser/browser_icons.h"

namespace tessix {

namespace {

// The order must match the ObjectGroup values, since rebuild indexes m_groups by the value
// groupOfType returns; Other must stay last for the pop_back below.
constexpr ObjectGroup kGroupOrder[] = {ObjectGroup::Tables,    ObjectGroup::Views,    ObjectGroup::Procedures,
                                       ObjectGroup::Functions, ObjectGroup::Triggers, ObjectGroup::Other};

} // namespace

void ObjectTreeModel::rebuild(const std::vector<DatabaseObject>& objects,
                              const std::vector<std::uint32_t>& passing) {
    beginResetModel();
    m_objects = &objects;
    m_groups.clear();
    for (ObjectGroup group : kGroupOrder)
        m_groups.push_back({int(group), {}});
    // A passing index whose type maps to Views lands in m_groups[1], in the filter's order within
    // that group.
    for (std::uint32_t index : passing)
        m_groups[size_t(groupOfType(objects[index].objectType))].members.push_back(index);
    // Only Other is dropped when empty; the five other groups stay even with no members.
    if (m_groups.back().members.empty())
        m_groups.pop_back();
    endResetModel();
}

QModelIndex ObjectTreeModel::indexOfText(const QString& text) const {
    if (text.isEmpty())
        return {};
    const std::string wanted = text.toStdString();
    // An exact, case-sensitive match on the object's name; a group caption is only tried when no
    // object matches.
    const QModelIndex object =
        findMember([&](std::uint32_t member) { return (*m_objects)[member].objectName == wanted; });
    if (object.isValid())
        return object;
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (text == QLatin1String(groupCaption(ObjectGroup(m_groups[g].key))))
            return groupNode(g);
    return {};
}

QModelIndex ObjectTreeModel::groupIndex(ObjectGroup group) const {
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].key == int(group))
            return groupNode(g);
    return {};
}

QVariant ObjectTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(groupCaption(ObjectGroup(groupOf(index).key)));
        if (role == Qt::DecorationRole)
            return browserIcon(kGroupImage);
        return {};
    }
    const DatabaseObject& object = (*m_objects)[memberOf(index)];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(object.objectName);
    if (role == Qt::DecorationRole)
        return browserIcon(imageOfType(object.objectType));
    return {};
}

} // namespace tessix

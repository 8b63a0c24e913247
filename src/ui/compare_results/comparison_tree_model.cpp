/*
 * Groups a run's objects under fixed category rows by their kind and answers Qt's data roles for
 * the tree. rebuild keeps a pointer to the caller's vector rather than a copy, and each group
 * stores indices into that vector, so data and the lookups read the objects through the pointer.
 * Text lookups search object names first and category captions second.
 */
#include "ui/compare_results/comparison_tree_model.h"

#include "ui/browser/browser_icons.h"
#include "ui/widgets/palette_colours.h"
#include "workspace/browser/object_kinds.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <iterator>

namespace tessix {

namespace {

// The position in this list is each group's key and row; "Other" comes last and takes every kind
// whose category is not listed.
constexpr const char* kCategories[] = {"Tables", "Views", "Procedures", "Functions", "Triggers", "Other"};

int categoryRow(std::string_view kind) {
    const std::string_view caption = kindCategory(kind);
    for (size_t row = 0; row < std::size(kCategories); ++row)
        if (caption == kCategories[row])
            return int(row);
    // An unknown category falls to the last row, which is "Other".
    return int(std::size(kCategories)) - 1;
}

} // namespace

void ComparisonTreeModel::rebuild(const std::vector<ComparedObject>& objects) {
    beginResetModel();
    m_objects = &objects;
    m_groups.clear();
    // Every category gets a group first; key equals row, so keys still match kCategories after the
    // pop below.
    for (int row = 0; row < int(std::size(kCategories)); ++row)
        m_groups.push_back({row, {}});
    for (std::uint32_t i = 0; i < objects.size(); ++i)
        m_groups[size_t(categoryRow(objects[i].kind))].members.push_back(i);
    // Only the last group, "Other", is dropped when empty; the other five stay even with no
    // members.
    if (m_groups.back().members.empty())
        m_groups.pop_back();
    endResetModel();
}

QModelIndex ComparisonTreeModel::objectIndex(const QString& text) const {
    if (text.isEmpty())
        return {};
    const std::string wanted = text.toStdString();
    // A linear search whose first match wins when two objects share a name; category captions
    // never match here.
    return findMember([&](std::uint32_t member) { return (*m_objects)[member].name == wanted; });
}

QModelIndex ComparisonTreeModel::indexOfText(const QString& text) const {
    const QModelIndex object = objectIndex(text);
    return object.isValid() ? object : categoryIndex(text);
}

QModelIndex ComparisonTreeModel::categoryIndex(const QString& caption) const {
    // Compares against each group's key rather than its position.
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (caption == QLatin1String(kCategories[m_groups[g].key]))
            return groupNode(g);
    return {};
}

QVariant ComparisonTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(kCategories[groupOf(index).key]);
        if (role == Qt::DecorationRole)
            return browserIcon(kGroupImage);
        // A category reports state 0, unlike any object's state value.
        if (role == StateRole)
            return 0;
        return {};
    }
    const ComparedObject& object = (*m_objects)[memberOf(index)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(object.name);
    case Qt::DecorationRole:
        return browserIcon(imageOfType(object.kind));
    case StateRole:
        return int(object.state);
    case Qt::ForegroundRole:
        if (object.state == CompareState::LeftOnly)
            return QBrush(legibleText(Qt::blue));
        if (object.state == CompareState::RightOnly)
            return QBrush(legibleText(QColor(0x80, 0, 0)));
        // Modified objects keep the default colour and differ only by the bold font below.
        return {};
    case Qt::FontRole: {
        if (object.state == CompareState::Identical)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

} // namespace tessix

#include "ui/compare_results/comparison_tree_model.h"

#include "ui/browser/browser_icons.h"
#include "workspace/browser/object_kinds.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace tessix {

namespace {

// Children carry their category's row + 1 as internal id; categories carry 0.
constexpr quintptr kCategoryId = 0;

constexpr const char* kCategories[] = {"Tables", "Views", "Procedures", "Functions", "Triggers", "Other"};

size_t categoryRow(std::string_view kind) {
    const std::string_view caption = kindCategory(kind);
    for (size_t row = 0; row < std::size(kCategories); ++row)
        if (caption == kCategories[row])
            return row;
    return std::size(kCategories) - 1;
}

} // namespace

void ComparisonTreeModel::rebuild(const std::vector<ComparedObject>& objects) {
    beginResetModel();
    m_objects = &objects;
    m_categories.clear();
    for (const char* caption : kCategories)
        m_categories.push_back({QString::fromLatin1(caption), {}});
    for (std::uint32_t i = 0; i < objects.size(); ++i)
        m_categories[categoryRow(objects[i].kind)].objects.push_back(i);
    if (m_categories.back().objects.empty())
        m_categories.pop_back();
    endResetModel();
}

QModelIndex ComparisonTreeModel::objectIndex(const QString& text) const {
    if (text.isEmpty())
        return {};
    const std::string wanted = text.toStdString();
    for (size_t c = 0; c < m_categories.size(); ++c) {
        const std::vector<std::uint32_t>& members = m_categories[c].objects;
        for (size_t row = 0; row < members.size(); ++row)
            if ((*m_objects)[members[row]].name == wanted)
                return createIndex(int(row), 0, quintptr(c + 1));
    }
    return {};
}

QModelIndex ComparisonTreeModel::indexOfText(const QString& text) const {
    const QModelIndex object = objectIndex(text);
    return object.isValid() ? object : categoryIndex(text);
}

QModelIndex ComparisonTreeModel::categoryIndex(const QString& caption) const {
    for (size_t c = 0; c < m_categories.size(); ++c)
        if (m_categories[c].caption == caption)
            return createIndex(int(c), 0, kCategoryId);
    return {};
}

bool ComparisonTreeModel::isCategory(const QModelIndex& index) const {
    return index.isValid() && index.internalId() == kCategoryId;
}

QModelIndex ComparisonTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_categories.size()) ? createIndex(row, 0, kCategoryId) : QModelIndex();
    if (!isCategory(parent) || row >= int(m_categories[size_t(parent.row())].objects.size()))
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex ComparisonTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isCategory(child))
        return {};
    return createIndex(int(child.internalId() - 1), 0, kCategoryId);
}

int ComparisonTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_categories.size());
    if (!isCategory(parent))
        return 0;
    return int(m_categories[size_t(parent.row())].objects.size());
}

int ComparisonTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

const ComparedObject& ComparisonTreeModel::objectAt(const QModelIndex& index) const {
    return (*m_objects)[m_categories[size_t(index.internalId() - 1)].objects[size_t(index.row())]];
}

QVariant ComparisonTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (isCategory(index)) {
        if (role == Qt::DisplayRole)
            return m_categories[size_t(index.row())].caption;
        if (role == Qt::DecorationRole)
            return browserIcon(kGroupImage);
        if (role == StateRole)
            return 0;
        return {};
    }
    const ComparedObject& object = objectAt(index);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(object.name);
    case Qt::DecorationRole:
        return browserIcon(imageOfType(object.kind));
    case StateRole:
        return int(object.state);
    case Qt::ForegroundRole:
        if (object.state == CompareState::LeftOnly)
            return QBrush(Qt::blue);
        if (object.state == CompareState::RightOnly)
            return QBrush(QColor(0x80, 0, 0));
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

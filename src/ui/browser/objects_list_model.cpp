/*
 * Presents cached objects and table fields as two-column lists. ObjectsListModel keeps only
 * indices into the schema cache's object vector and reads each row through them, so that vector
 * must outlive the next rebuild. FieldsListModel owns its rows. Both models reset wholesale on
 * rebuild and can find a row by name for re-selection.
 */
#include "ui/browser/objects_list_model.h"

#include "ui/browser/browser_icons.h"
#include "workspace/browser/object_kinds.h"

namespace tessix {

void ObjectsListModel::rebuild(const std::vector<DatabaseObject>& objects,
                               std::vector<std::uint32_t> passing) {
    beginResetModel();
    m_objects = &objects;
    m_rows = std::move(passing);
    endResetModel();
}

int ObjectsListModel::rowOfCaption(const QString& caption) const {
    // An empty caption gives -1, so a panel with nothing selected picks no row; otherwise the
    // first case-insensitive match wins.
    if (caption.isEmpty())
        return -1;
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (QString::fromStdString((*m_objects)[m_rows[row]].objectName)
                .compare(caption, Qt::CaseInsensitive) == 0)
            return int(row);
    return -1;
}

const DatabaseObject& ObjectsListModel::objectAt(int row) const {
    // Precondition: row lies within 0 to rowCount() - 1.
    return (*m_objects)[m_rows[size_t(row)]];
}

int ObjectsListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ObjectsListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ObjectsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const DatabaseObject& object = objectAt(index.row());
    if (role == Qt::DisplayRole)
        return QString::fromStdString(index.column() == 0 ? object.objectName : object.objectType);
    if (role == Qt::DecorationRole && index.column() == 0)
        return browserIcon(imageOfType(object.objectType));
    return {};
}

QVariant ObjectsListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? tr("Name") : tr("Type");
}

void FieldsListModel::rebuild(std::vector<Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int FieldsListModel::rowOfCaption(const QString& caption) const {
    // An exact, case-sensitive match, unlike ObjectsListModel's; the first match wins.
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].name == caption)
            return int(row);
    return -1;
}

int FieldsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FieldsListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant FieldsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Row& row = m_rows[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? row.name : row.type;
    // Only primary-key fields get an image, and only in the name column.
    if (role == Qt::DecorationRole && index.column() == 0 && row.primaryKey)
        return browserIcon(kPrimaryKeyImage);
    return {};
}

QVariant FieldsListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? tr("Name") : tr("Type");
}

} // namespace tessix

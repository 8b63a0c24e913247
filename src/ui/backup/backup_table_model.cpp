/*
 * Presents a vector of BackupRecord owned elsewhere as a read-only grid of twelve columns: table
 * name, primary key and skip flag, then three columns for each of the record's three fields (name,
 * last value, current value). The model keeps only a pointer to the vector. The owner edits the
 * vector in place and calls refresh so views reload, or calls setRecords to point at another
 * vector. Style follows the column part: names are bold, last values blue, and current values red
 * when currentValueDiffers reports a difference.
 */
#include "ui/backup/backup_table_model.h"

#include "backup/backup_definition_edit.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/palette_colours.h"
#include "util/strings.h"

#include <QBrush>
#include <QFont>

namespace tessix {

namespace {

constexpr int kColumns = 12;
constexpr int kFirstFieldColumn = 3;

const char* const kHeaders[kColumns] = {"Table name",     "Primary Key",    "Skip",         "Backup ID",
                                        "Last Value",     "Database value", "Backup Date1", "Last Value",
                                        "Database value", "Backup Date2",   "Last Value",   "Database value"};

// The field a column shows (-1 for the first three), and which of its three texts.
int fieldOfColumn(int column) {
    // Columns 3–5 map to field 0, 6–8 to field 1 and 9–11 to field 2; for example, column 7 gives
    // (7 - 3) / 3 = 1.
    return column < kFirstFieldColumn ? -1 : (column - kFirstFieldColumn) / 3;
}
int partOfColumn(int column) {
    // Only meaningful from column 3 on: 0 is the field name, 1 its last value and 2 its current
    // value; column 7 gives (7 - 3) % 3 = 1.
    return (column - kFirstFieldColumn) % 3;
}

// An integer value with its thousands grouped; anything else as it is.
QString grouped(const std::string& value) {
    // A text that parseInt rejects, such as a date, is returned unchanged.
    const std::optional<std::int64_t> number = parseInt(value);
    return QString::fromStdString(number ? groupThousands(*number) : value);
}

} // namespace

void BackupTableModel::setRecords(const std::vector<BackupRecord>* records) {
    // The reset brackets the pointer swap so attached views drop every cached row and count before
    // the new vector is read.
    beginResetModel();
    m_records = records;
    endResetModel();
}

void BackupTableModel::refresh() {
    // An empty reset tells views that any row may have changed after the owner edited the vector
    // in place.
    beginResetModel();
    endResetModel();
}

int BackupTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so child indexes have no rows; no records pointer gives an empty table.
    return parent.isValid() || !m_records ? 0 : int(m_records->size());
}

int BackupTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant BackupTableModel::display(const BackupRecord& record, int column) const {
    switch (column) {
    case 0:
        return QString::fromStdString(record.tableName);
    case 1:
        return QString::fromStdString(record.primaryKey);
    case 2:
        return record.skip ? QStringLiteral("<skip>") : QString();
    default:
        break;
    }
    const int field = fieldOfColumn(column);
    if (field < 0)
        return {};
    const BackupField& shown = record.fields[size_t(field)];
    const std::string& text = partOfColumn(column) == 0   ? shown.name
                              : partOfColumn(column) == 1 ? shown.lastValue
                                                          : shown.currentValue;
    // Only the backup id's last and current values get grouping; date values and field names are
    // shown as stored.
    return field == BackupRecord::BackupId && partOfColumn(column) > 0 ? grouped(text)
                                                                       : QString::fromStdString(text);
}

QVariant BackupTableModel::data(const QModelIndex& index, int role) const {
    // The row check also guards against a vector that shrank without a reset.
    if (!m_records || !index.isValid() || index.row() >= rowCount())
        return {};
    const BackupRecord& record = (*m_records)[size_t(index.row())];
    const int column = index.column();
    if (role == Qt::DisplayRole)
        return display(record, column);
    if (role == Qt::DecorationRole && column == 0)
        return themeIcon("x-office-spreadsheet", QStyle::SP_FileIcon);
    // The first three columns get only display text and the table icon.
    if (column < kFirstFieldColumn)
        return {};
    const int part = partOfColumn(column);
    if (role == Qt::FontRole && part == 0) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::ForegroundRole)
        return {};
    if (part == 1)
        return QBrush(legibleText(Qt::blue));
    const int field = fieldOfColumn(column);
    // The second argument is true for the two date fields and false for the backup id.
    if (part == 2 && currentValueDiffers(record.fields[size_t(field)], field != BackupRecord::BackupId))
        return QBrush(legibleText(Qt::red));
    return {};
}

QVariant BackupTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    return QString::fromLatin1(kHeaders[section]);
}

} // namespace tessix

#pragma once

#include "backup/backup_record.h"

#include <QAbstractTableModel>
#include <vector>

namespace tessix {

// The table list of "Backup Tables" as a grid of twelve columns: table, key, skip, then the backup id and
// the two datetime fields, each with its last value and its database value. Field names are bold, last
// values blue, database values red when they differ from the last ones.
class BackupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows these records (the list is read again after every change of the page).
    void setRecords(const std::vector<BackupRecord>* records);
    // Repaints every row.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant display(const BackupRecord& record, int column) const;

    const std::vector<BackupRecord>* m_records = nullptr;
};

} // namespace tessix

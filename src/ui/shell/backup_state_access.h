#pragma once

#include <QString>

namespace tessix {

// What other pages tell the backup window (the Backup page implements it; find it with
// PageRegistry::find<BackupStateAccess>()): the table editor reports renamed tables and fields, so that the
// stored incremental state keeps following them, and a query statement "backup_database" starts a backup.
class BackupStateAccess {
public:
    virtual ~BackupStateAccess() = default;

    // Shows the Backup page and does what its " Backup Now!" does.
    virtual void backupFromStatement() = 0;

    virtual void renameTable(const QString& oldName, const QString& newName) = 0;
    virtual void renameField(const QString& table, const QString& oldField, const QString& newField) = 0;
};

} // namespace tessix

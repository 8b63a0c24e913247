#pragma once

#include "agent/catalog.h"
#include "agent/providers/sqlite/sqlite_backup_queries.h"
#include "agent/providers/sqlite/sqlite_table_alterations.h"

namespace tessix {

// Answers the catalog modes for a SQLite database file from sqlite_master and the table pragmas.
class SqliteCatalog : public Catalog {
public:
    void getDatabases(Page& page) const override;
    void getDbObjects(Page& page) const override;
    void getDbSchema(Page& page) const override;
    void getObjectText(Page& page, const std::string& objectName) const override;
    void getTableSchema(Page& page, const std::string& objectName) const override;
    void getTableSchema2(Page& page, const std::string& tableName) const override;
    // Knows "scan_rows"; the table alterations come from tableAlterations().
    bool runCommand(Page& page, const std::string& word,
                    const std::vector<std::string>& parameters) const override;
    const TableAlterations& tableAlterations() const override { return m_alterations; }
    const BackupQueries& backupQueries() const override { return m_backupQueries; }

private:
    SqliteTableAlterations m_alterations;
    SqliteBackupQueries m_backupQueries;
};

} // namespace tessix

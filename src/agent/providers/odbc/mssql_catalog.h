#pragma once

#include "agent/catalog.h"
#include "agent/providers/odbc/mssql_backup_queries.h"
#include "agent/providers/odbc/mssql_table_alterations.h"

#include <optional>
#include <string>

namespace tessix {

// Answers the catalog modes from SQL Server's system tables, procedures and information views.
class MssqlCatalog : public Catalog {
public:
    void getDatabases(Page& page) const override;
    void getDbObjects(Page& page) const override;
    void getDbSchema(Page& page) const override;
    void getObjectText(Page& page, const std::string& objectName) const override;
    void getTableSchema(Page& page, const std::string& objectName) const override;
    void getTableSchema2(Page& page, const std::string& tableName) const override;
    bool runCommand(Page& page, const std::string& word,
                    const std::vector<std::string>& parameters) const override;
    const TableAlterations& tableAlterations() const override { return m_alterations; }
    const BackupQueries& backupQueries() const override { return m_backupQueries; }

private:
    MssqlTableAlterations m_alterations;
    MssqlBackupQueries m_backupQueries;
};

// The text of an object through sp_helptext, escaped and with its name fixed; nothing when it cannot be had.
std::optional<std::string> spHelpText(Page& page, const std::string& objectName);

} // namespace tessix

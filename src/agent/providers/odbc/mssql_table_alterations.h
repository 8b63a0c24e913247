#pragma once

#include "agent/table_alterations.h"

namespace tessix {

// The table alterations on SQL Server: catalog lookups in its system tables, then ALTER TABLE and
// sp_rename, the statements of one command in one transaction.
class MssqlTableAlterations : public TableAlterations {
public:
    void setDefault(Page& page, const std::string& table, const std::string& column,
                    const std::string& defaultText) const override;
    void renameColumn(Page& page, const std::string& table, const std::string& oldName,
                      const std::string& newName) const override;
    void changeColumnType(Page& page, const std::string& table, const std::string& column,
                          const std::string& definition) const override;
    void renameTable(Page& page, const std::string& oldName, const std::string& newName) const override;
    void showDefaults(Page& page) const override;
    void setPrimaryKey(Page& page, const std::string& table, const std::string& key,
                       bool replaceExisting) const override;
    void createForeignKey(Page& page, const std::string& table, const std::string& column,
                          const std::string& referencedTable,
                          const std::string& referencedColumn) const override;
    std::vector<std::string> userTables(Page& page) const override;
    std::string selectAll(const std::string& table) const override;
};

} // namespace tessix

#pragma once

#include "agent/table_alterations.h"

namespace tessix {

// The table alterations on a SQLite file: ALTER TABLE where SQLite has the statement (renaming a table
// or a column), else a rebuild of the table (a column's type or default, the primary key, a foreign key).
class SqliteTableAlterations : public TableAlterations {
public:
    void setDefault(Page& page, const std::string& table, const std::string& column,
                    const std::string& defaultText) const override;
    void renameColumn(Page& page, const std::string& table, const std::string& oldName,
                      const std::string& newName) const override;
    // The definition's " identity" is left out: only an INTEGER primary key is SQLite's identity column.
    void changeColumnType(Page& page, const std::string& table, const std::string& column,
                          const std::string& definition) const override;
    void renameTable(Page& page, const std::string& oldName, const std::string& newName) const override;
    // The columns tablename, columnname, default_name (the name SQL Server would give the default),
    // xtype ("D") and def_text (the declared default).
    void showDefaults(Page& page) const override;
    // Replaces the key in any case: a rebuild writes the table with the one key it is given.
    void setPrimaryKey(Page& page, const std::string& table, const std::string& key,
                       bool replaceExisting) const override;
    void createForeignKey(Page& page, const std::string& table, const std::string& column,
                          const std::string& referencedTable,
                          const std::string& referencedColumn) const override;
    std::vector<std::string> userTables(Page& page) const override;
    std::string selectAll(const std::string& table) const override;
};

} // namespace tessix

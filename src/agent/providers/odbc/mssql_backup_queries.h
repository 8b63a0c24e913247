#pragma once

#include "agent/backup/backup_queries.h"

namespace tessix {

// The backup engine's questions in T-SQL: sysobjects and syscolumns (int columns are type 56, datetime
// columns type 61), sp_pkeys, "top 1", bracketed names.
class MssqlBackupQueries : public BackupQueries {
public:
    std::vector<std::string> userTables(Page& page) const override;
    std::vector<std::string> primaryKeyColumns(Page& page, const std::string& table) const override;
    bool hasIntegerColumn(Page& page, const std::string& table, const std::string& column) const override;
    bool hasDateTimeColumn(Page& page, const std::string& table, const std::string& column) const override;
    std::string quote(std::string_view name) const override;
    std::string probeStatement(const std::string& table) const override;
    std::string maxDateTimeStatement(const std::string& table, const std::string& field) const override;
    std::string dateTimeRangeCondition(const std::string& field) const override;
};

// The statement that finds a column of a table (first parameter) by its name (second) and catalog type.
std::string typedColumnStatement(int xtype);

} // namespace tessix

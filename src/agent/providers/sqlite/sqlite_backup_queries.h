#pragma once

#include "agent/backup/backup_queries.h"

namespace tessix {

// The backup engine's questions on a SQLite file: the key and the declared column types from
// pragma_table_info (an integer column is declared INT or INTEGER, a date-time column has "date" or "time" in
// its declared type), "limit 1", double-quoted names, and date-times compared as julian days so that a
// blank or a "T" between date and time compares alike.
class SqliteBackupQueries : public BackupQueries {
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

} // namespace tessix

#pragma once

#include "agent/backup/backup_queries.h"
#include "agent/backup/table_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessix {

// The statements of a run, with every name quoted by the page and every session value either a parsed
// integer or a statement parameter.

// The largest value of the row-id field.
std::string maxRowIdStatement(const BackupQueries& queries, const std::string& table,
                              const std::string& field);

// The rows whose row id lies above `from` and not above `to`.
std::string newRowsStatement(const BackupQueries& queries, const TableState& table);

// The rows taken by earlier runs (row id not above the previous run's) whose update fields moved into
// their new ranges, with its parameters: each field's last value and maximum.
struct ParameterizedStatement {
    std::string sql;
    std::vector<std::string> parameters;
};
ParameterizedStatement updatedRowsStatement(const BackupQueries& queries, const TableState& table);

// Every row of the table, or those the condition (already trimmed; empty for all rows) selects.
std::string tableRowsStatement(const BackupQueries& queries, const std::string& table,
                               const std::string& condition);

} // namespace tessix

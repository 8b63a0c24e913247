#pragma once

#include "agent/backup/backup_queries.h"
#include "agent/backup/session_text.h"
#include "agent/backup/table_state.h"

#include <optional>
#include <string>
#include <vector>

namespace tessix {

class Page;

// The definition found from the table's columns when its section gives none: the row-id field is a
// single-column integer primary key, or else the first integer column of "rowid", "id" and "row"; the update
// fields are those of the date-time columns "input_date", "inputdate", "updated_dt" and "updatedate" that
// the table has. Nothing when there is no row-id field.
std::optional<TableDefinition> detectDefinition(Page& page, const BackupQueries& queries,
                                                const std::string& table);

// The state of each table of the run from its section of the session text (detected when the section is
// blank). Throws SessionError for a section that cannot be read.
std::vector<TableState> sessionTables(Page& page, const BackupQueries& queries, const SessionText& session,
                                      const std::vector<std::string>& tables);

} // namespace tessix

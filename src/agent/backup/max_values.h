#pragma once

#include "agent/backup/backup_queries.h"
#include "agent/backup/table_state.h"

#include <vector>

namespace tessix {

class Page;

// Reads the current maximum of the row-id field and of each update field of every table that has a row-id
// field and is not skipped. A table whose first row cannot be read (or whose first column is no integer) is
// marked problematic and keeps its values; any other failure ends the request with its error reply.
void readMaxValues(Page& page, const BackupQueries& queries, std::vector<TableState>& tables);

} // namespace tessix

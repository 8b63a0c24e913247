#pragma once

#include "agent/backup/backup_queries.h"
#include "agent/backup/table_state.h"
#include "util/block_writer.h"

#include <string>
#include <vector>

namespace tessix {

class Page;
class ProgressFile;
class CancelWatch;

// Writes the table part of a run volume: "[table details]", "[table.field: from .. to]", then for each
// table that can be read its new rows and, with update fields, its updated rows. Returns the index lines
// (table + "|" + rows, table + "..updates|" + rows) of the blocks that had rows. Throws RunCanceled once the
// cancel file appears; ends the request with an error reply for a problematic table with update fields.
std::vector<std::string> writeTableData(Page& page, const BackupQueries& queries,
                                        const std::vector<TableState>& tables, BlockWriter& out,
                                        const ProgressFile& progress, const CancelWatch& cancel);

} // namespace tessix

#pragma once

namespace tessix {

class Page;

// "backup_table": writes one table, or the rows of it that "sql_condition" selects, as a volume
// database + "_TABLE_" + table + "_" + time + ".db_bak" in the backup folder, directly under its final name.
// The reply holds nothing but the common header.
void backupTableMode(Page& page);

} // namespace tessix

#pragma once

#include "table/table.h"
#include "util/block_writer.h"

#include <string>
#include <vector>

namespace tessix {

// The schema line of columns: name + ":" + dataTypeToString of the kind (+ ":" + width for string and
// wide string columns), joined by TAB. Throws Error for a kind dataTypeToString has no name for.
std::string schemaLineOfColumns(const std::vector<Column>& columns);

// The table as TSV text: the schema line, then one line per row, every line ended by CR LF. Date-times are
// "yyyy-mm-dd hh:nn:ss.zzz" and times "hh:nn:ss.zzz" (NULL as the zero date); numbers use "."; text and
// other cells have each line break written as "<ln>" and each TAB as "<tab>"; other NULLs are empty.
std::string tsvExportText(const Table& table);

// Writes tsvExportText(table) to `out` (without flushing it).
void writeTsvExport(const Table& table, BlockWriter& out);

} // namespace tessix

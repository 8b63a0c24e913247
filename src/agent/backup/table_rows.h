#pragma once

#include "protocol/table_block_writer.h"

#include <functional>
#include <string>
#include <vector>

namespace tessix {

class Page;
class ProgressFile;
class CancelWatch;

// How often a run reports its rows and looks for a cancel.
inline constexpr std::size_t kProgressRows = 500;

// Runs `sql` and writes its result as one table block: header, schema line, the comment lines and every row,
// streamed from the reader. With a cancel watch the run looks for a cancel after the comment lines and, with
// "processing row: " + n on the progress file, every 500 rows. A failing statement ends the request with
// its error reply. Returns the rows written.
std::size_t writeTableBlock(Page& page, TableBlockWriter& block, const std::string& header,
                            const std::string& comment, const std::string& sql,
                            const std::vector<std::string>& parameters = {},
                            const ProgressFile* progress = nullptr, const CancelWatch* cancel = nullptr);

} // namespace tessix

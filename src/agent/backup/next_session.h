#pragma once

#include "agent/backup/table_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessix {

// The state a run hands back for the next one, every line behind "..." so that no reader takes its bracketed
// lines for headers, each ending in CR LF: "...[job_id]" and the job id when given, "...[max_values]" for a
// read-only run, then per table its section with the row-id field's and update fields' maximum values; a
// skipped table gives back its previous state, a table without row-id field nothing. Throws SessionError
// when a table's update field has no maximum (the table could not be read).
std::string nextSessionText(const std::vector<TableState>& tables, std::optional<std::int64_t> jobId,
                            bool readOnly);

} // namespace tessix

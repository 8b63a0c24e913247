#pragma once

#include "agent/backup/session_text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessix {

// One table of a run: what the session says about it and what the run found.
struct TableState {
    std::string name;
    // The session skips the table (incremental runs); its section goes back unchanged as `previousState`.
    bool skipped = false;
    std::vector<std::string> previousState;
    TableDefinition definition;
    // The row-id field's current maximum (-1 for an empty table; 0 until read).
    std::int64_t rowIdTo = 0;
    // The table could not be read: no rows are taken.
    bool problematic = false;

    bool hasRowIdField() const { return !definition.rowIdField.empty(); }
};

} // namespace tessix

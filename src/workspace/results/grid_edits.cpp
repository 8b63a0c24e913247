/*
 * Turns the Apply Changes preconditions and failure texts into user messages, or nullopt when the
 * caller should go ahead or report the raw error.
 */
#include "workspace/results/grid_edits.h"

#include "util/strings.h"

namespace tessix {

std::optional<std::string> applyChangesRefusal(std::string_view updateTable, std::string_view primaryKey) {
    if (trim(updateTable).empty())
        return "Cannot generate update commands because the update table could not be identified";
    if (trim(primaryKey).empty())
        return "Cannot generate update commands because the table does not have a primary key";
    return std::nullopt;
}

std::optional<std::string> applyFailureNotice(std::string_view error, std::string_view primaryKey) {
    if (error == "Delta is empty.")
        return "No changes detected";
    // Matched case-insensitively anywhere in the error, so any wording that contains "defined key"
    // gets this notice.
    if (toLowerAscii(error).find("defined key") != std::string::npos)
        return "Unknown primary key " + std::string(primaryKey);
    return std::nullopt;
}

} // namespace tessix

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessix {

// Why "Apply Changes" cannot start with these fields: "Cannot generate update commands because ..." for a
// blank update table or key; nullopt when it can.
std::optional<std::string> applyChangesRefusal(std::string_view updateTable, std::string_view primaryKey);

// What the user is told when applying the grid's edits failed with `error`: "No changes detected" when
// there was nothing to apply, "Unknown primary key " + the key field's text when the key is not among the
// result's columns; nullopt for any other failure (an error to report as it is).
std::optional<std::string> applyFailureNotice(std::string_view error, std::string_view primaryKey);

} // namespace tessix

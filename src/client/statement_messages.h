#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The statement messages of a batch reply that the user must see, one per error box: the reply cut at every
// "executing line", keeping the pieces that hold "sql_query", "error" or "Warning" (case-sensitive) and not
// "Violation of PRIMARY KEY".
std::vector<std::string> statementMessages(std::string_view reply);

} // namespace tessix

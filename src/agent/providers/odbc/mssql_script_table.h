#pragma once

#include <string>
#include <vector>

namespace tessix {

class Page;

// The command "script_table": "[message]" and the table's script (columns, primary key, constraints).
void scriptTable(Page& page, const std::vector<std::string>& parameters);

} // namespace tessix

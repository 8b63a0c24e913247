#pragma once

#include <string>

namespace tessix {

class Page;

// "tessix import_file <name>": runs the statements of a file of the agent folder as "exec_sql" runs a
// script, each "INSERT INTO " starting a statement of its own. A name outside the agent folder (absolute,
// or leaving it by "..") or of no file ends the request with "error: file not found: " + the name.
void importFile(Page& page, const std::string& name);

} // namespace tessix

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessix {

class Page;

// "scan_rows": an empty line, "[table1]" and a table of every user table's name and row count, in the
// order given. `countStatement` gives the statement that counts one table's rows (the name safely quoted).
void writeScanRows(Page& page, const std::vector<std::string>& tables,
                   const std::function<std::string(const std::string&)>& countStatement);

} // namespace tessix

#pragma once

#include <string>
#include <vector>

namespace tessix {

class Reporter;

// Turns fixed-width columns into TAB-separated ones: every position of the first non-empty line where a
// character other than blank or TAB follows a blank or TAB starts a column, and every non-empty line gets a
// TAB inserted before each such position (at its end when it is shorter); the blanks stay. Without a
// non-empty line, shows the error box "cds: no lines to convert" and changes nothing.
void convertFixedWidthToTsv(std::vector<std::string>& lines, Reporter& reporter);

} // namespace tessix

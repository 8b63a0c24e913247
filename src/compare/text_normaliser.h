#pragma once

#include "compare/compare_options.h"

#include <string>
#include <string_view>

namespace tessix {

// The form in which two texts of one object are compared: equal normalised texts make the object
// identical. With the default options: a table's lines are sorted, every line is trimmed, comment lines
// ("--") are emptied, formatting that servers write differently is unified (TAB as a blank, "TIME (7)" as
// "TIME", the collation "Latin1_General_CI_AS" as "SQL_Latin1_General_CP1_CI_AS", no blank before "(" or
// around "=" and ",", no "[dbo]." prefix, no " as "), the lines are joined into one with single blanks, and
// the result is lower-cased and trimmed. `owner` counts only when owners do. An object whose normalised text
// is empty has nothing to compare.
std::string normaliseObjectText(std::string_view text, bool isTable, const CompareOptions& options,
                                std::string_view owner = {});

// Replaces `pattern` by `replacement` (the pattern found ignoring ASCII letter case when asked) and repeats
// until the pattern no longer occurs. The replacement must not grow the text without end: it may not
// contain the pattern.
void replaceUntilGone(std::string& text, std::string_view pattern, std::string_view replacement,
                      bool ignoreCase);

} // namespace tessix

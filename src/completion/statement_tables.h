#pragma once

#include "completion/completion_analysis.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

enum class CommonTableSearch { Found, None, NeedsMoreText };

// The common table expressions that end right where a statement starts: `text` is the re-spaced text
// before the statement, ending in "with name as ( ... ) [, name ( columns ) as ( ... )]". NeedsMoreText
// when the text ends in such a list whose "with" lies further up than the text holds (never when the text
// starts at the top of the editor). Found tables are appended to `tables`.
CommonTableSearch findCommonTables(std::string_view text, bool textStartsAtTop,
                                   std::vector<StatementTable>& tables);

// The column names a re-spaced query's select list gives ("a", "t.b", "x as c", "count ( * ) n",
// "n = expr"); items without a readable name ("*", "a + b") are left out.
std::vector<std::string> selectListColumns(std::string_view query);

// The derived tables of a re-spaced statement whose top-level groups are about to be blanked: for each
// group "( ... )" opening at depth 0 right after "from", "join" or "," within the FROM clause and followed
// by an alias (with or without "as"), a table of that name with the group's select-list columns.
std::vector<StatementTable> derivedTables(std::string_view statement);

} // namespace tessix

#pragma once

#include "completion/completion_analysis.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The statement at the caret's parenthesis level within a re-spaced text holding "_caret_": the
// innermost enclosing group that holds a "select", without its first "inner_"; the whole text when the
// caret is at level 0 (`caretLevel`), when no group holds a "select", or when the group found holds one but
// no "inner_".
std::string caretLevelText(std::string_view text, int caretLevel);

// The re-spaced text with the content of every top-level group that holds " inner_select ", " select ",
// " from " or " where " blanked; the caret marker stays where it was.
std::string blankSubqueries(std::string_view text);

// The kind of a re-spaced statement, from the words it begins with.
StatementKind statementKindOf(std::string_view statement);

// The alias entries of a FROM clause: "table" or "table -> alias" for each table before the first " on ".
std::vector<std::string> tableAliasEntries(std::string_view fromClause);

// Runs the clause steps on `source` (the statement with " _caret_ " at the caret, or the selection) and
// fills levelsStatement, caretLevelStatement, previousToken, kind, the clauses and tableAliases, and
// appends the derived tables to statementTables; statementLeft and caretLevel must be filled already.
void analyseClauses(std::string_view source, CompletionAnalysis& analysis);

} // namespace tessix

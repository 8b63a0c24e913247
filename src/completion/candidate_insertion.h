#pragma once

#include <string>
#include <string_view>

namespace tessix {

struct CompletionAnalysis;

// The text a chosen row inserts: the caption before its first ":", trimmed; unless it is a spaced phrase or
// a statement starter, each dotted part holding a blank is bracketed ("my table.Id" -> "[my table].Id") and
// a trailing "." dropped; "[space]" becomes a blank. Empty for a header row or an empty caption.
std::string candidateText(std::string_view caption);

// The word at the caret, as typed, already names a table or an alias of the statement ("o" in "from orders
// o where o|"): the keys that take the selected row and are then typed (".", ",", ...) leave it as it is.
bool wordNamesStatementTable(const CompletionAnalysis& analysis);

// A line after an edit, and the caret column behind the inserted text (from 1, in bytes).
struct EditedLine {
    std::string line;
    size_t caretColumn = 1;
};

// Replaces the word at the caret of `line` (caret column from 1, in bytes; it may lie beyond the line's
// end, the line is then padded with blanks) by `candidate`, spelling its table part as the statement does:
// the alias of the table when it has one, no table part when the statement has at most one table and none
// was typed, the typed alias when one was typed.
EditedLine replaceWordAtCaret(std::string_view line, size_t caretColumn, std::string_view candidate,
                              const CompletionAnalysis& analysis);

} // namespace tessix

#pragma once

#include <string>
#include <string_view>

namespace tessix {

struct CompletionAnalysis;

// A literal is open at the end of the text: its "'" count is odd once the doubled quotes inside literals
// are left out.
bool endsInString(std::string_view text);

// A character of a line for display: "x - #120", or "#0" when the index lies outside the line.
std::string describeChar(std::string_view line, size_t index);

// Fills the word fields and inString of the analysis from the caret line (caret column from 1). Returns
// false when the caret stands in a string: the analysis then goes no further.
bool analyseCaretWord(std::string_view line, size_t caretColumn, CompletionAnalysis& analysis);

} // namespace tessix

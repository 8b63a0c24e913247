#pragma once

#include <string>
#include <string_view>

namespace tessix {

struct CompletionAnalysis;
struct EditorText;

// The statement the analysis found at the caret as the editor holds it: in its own case, with its blanks,
// line breaks and literals, and its comments blanked out (the analysis's copy is lower-cased and re-spaced,
// which would change what a literal compares with). Empty when there is no statement or the text no longer
// holds it.
std::string statementAsWritten(const EditorText& editor, const CompletionAnalysis& analysis);

} // namespace tessix

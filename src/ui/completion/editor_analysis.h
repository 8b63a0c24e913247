#pragma once

#include "completion/completion_analysis.h"

#include <string>

namespace tessix {

class SchemaCache;
class SqlEditor;

// Runs the completion analysis on an editor's text, caret and selection.
void analyseEditor(const SqlEditor& editor, const SchemaCache& cache, CompletionAnalysis& analysis);

// The statement at the editor's caret as the editor holds it (the analysis's own copy when the text cannot
// give it back); empty when there is none.
std::string statementAtCaret(const SqlEditor& editor, const SchemaCache& cache);

// The editor's caret stands in a comment.
bool isEditorInComment(const SqlEditor& editor);

} // namespace tessix

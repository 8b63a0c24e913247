#pragma once

#include "completion/completion_analysis.h"

namespace tessix {

class SchemaCache;
class SqlEditor;

// Runs the completion analysis on an editor's text, caret and selection.
void analyseEditor(const SqlEditor& editor, const SchemaCache& cache, CompletionAnalysis& analysis);

} // namespace tessix

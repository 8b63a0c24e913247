#include "ui/completion/editor_analysis.h"

#include "ui/query/sql_editor.h"

namespace tessix {

void analyseEditor(const SqlEditor& editor, const SchemaCache& cache, CompletionAnalysis& analysis) {
    const std::string text = editor.text().toStdString();
    const std::string selection = editor.selectedText().toStdString();
    int line = 0;
    int index = 0;
    // Both count from 0; the index counts bytes of the line, as the analysis does.
    editor.getCursorPosition(&line, &index);
    analyseSql(EditorText{text, size_t(line) + 1, size_t(index) + 1, selection}, cache, analysis);
}

} // namespace tessix

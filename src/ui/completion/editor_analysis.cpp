#include "ui/completion/editor_analysis.h"

#include "completion/statement_as_written.h"
#include "ui/query/sql_editor.h"

namespace tessix {

namespace {

// The editor's text with its caret (line and column from 1; the column counts bytes of the line and takes
// in the blanks of virtual space) and selection.
struct EditorSnapshot {
    explicit EditorSnapshot(const SqlEditor& editor)
        : text(editor.text().toStdString()), selection(editor.selectedText().toStdString()) {
        const auto [line, column] = editor.caretLineAndColumn();
        caretLine = size_t(line) + 1;
        caretColumn = size_t(column) + 1;
    }
    EditorText editorText() const { return {text, caretLine, caretColumn, selection}; }

    std::string text;
    std::string selection;
    size_t caretLine = 1;
    size_t caretColumn = 1;
};

} // namespace

void analyseEditor(const SqlEditor& editor, const SchemaCache& cache, CompletionAnalysis& analysis) {
    const EditorSnapshot snapshot(editor);
    analyseSql(snapshot.editorText(), cache, analysis);
}

std::string statementAtCaret(const SqlEditor& editor, const SchemaCache& cache) {
    const EditorSnapshot snapshot(editor);
    CompletionAnalysis analysis;
    analyseSql(snapshot.editorText(), cache, analysis);
    std::string written = statementAsWritten(snapshot.editorText(), analysis);
    return written.empty() ? analysis.statement : written;
}

bool isEditorInComment(const SqlEditor& editor) {
    const EditorSnapshot snapshot(editor);
    return isEditorInSqlComment(snapshot.editorText());
}

} // namespace tessix

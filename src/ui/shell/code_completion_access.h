#pragma once

#include <QString>

namespace tessix {

class SqlEditor;

// What other pages may ask of code completion (the query page holds it; find it with
// PageRegistry::find<CodeCompletionAccess>()).
class CodeCompletionAccess {
public:
    virtual ~CodeCompletionAccess() = default;

    // Gives an editor the completion popup, the column popup and the debug panel; the editor becomes the
    // active editor whenever it receives the focus.
    virtual void addCompletionTo(SqlEditor* editor) = 0;
    // The word at the caret that completion analysed last (empty when none).
    virtual QString lastAnalysedWord() const = 0;
    // Shows the completion debug panel for this editor.
    virtual void showCompletionDebug(SqlEditor* editor) = 0;
};

} // namespace tessix

#pragma once

#include <QString>
#include <string>
#include <vector>

namespace tessix {

class SqlEditor;

// What other pages may do with the query editor (the page that runs queries implements it; find it with
// PageRegistry::find<QueryEditorAccess>()).
class QueryEditorAccess {
public:
    virtual ~QueryEditorAccess() = default;

    // The query editor itself.
    virtual SqlEditor* queryEditor() const = 0;
    // Inserts text at the caret of `editor` (a query or object editor), with commas when asked, and focuses
    // it.
    virtual void insertAtCaret(SqlEditor* editor, const QString& text, bool addCommas) = 0;
    // Appends the lines to the query editor after an empty line and selects them.
    virtual void appendAndSelect(const std::vector<std::string>& lines) = 0;
    // A new query page holding `text`, marked modified, shown.
    virtual void openInNewPage(const QString& text) = 0;
    // Shows the query page, appends the statement and runs it.
    virtual void appendStatementAndExecute(const QString& statement) = 0;
};

} // namespace tessix

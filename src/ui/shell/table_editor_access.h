#pragma once

#include <QString>

namespace tessix {

// What other pages may do with the table editor (the Edit Table page implements it; find it with
// PageRegistry::find<TableEditorAccess>()).
class TableEditorAccess {
public:
    virtual ~TableEditorAccess() = default;

    // Shows the Edit Table page, puts the name into its "Table name:" edit and opens the table's editor.
    virtual void openTableEditor(const QString& name) = 0;
    // Shows the page and focuses its "Table name:" edit.
    virtual void focusTableName() = 0;
    // The name typed into the "Table name:" edit.
    virtual QString typedTableName() const = 0;
    // A browse picks a table for the editor: its name edit has the focus, or its page is the current one.
    virtual bool isBrowseTarget() const = 0;
};

} // namespace tessix

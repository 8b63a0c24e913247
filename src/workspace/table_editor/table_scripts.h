#pragma once

#include "table/sql_text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The scripts of the table editor. Names come in as typed (trimmed and unbracketed here); plain SQL brackets
// them with every "]" doubled, agent commands ("tessix ...") carry them as they are. Validation failures
// throw Error with the message the user sees.

// The database the scripts go to: SQL Server, or a SQLite file (one column per "alter table ... add"; no
// "dbo." owner). `bracketless`: the agent takes names without brackets (an address ending in ".php").
struct ScriptTarget {
    SqlDialect dialect = SqlDialect::SqlServer;
    bool bracketless = false;
};

// A row that can hold a new column, as the user filled it in.
struct NewColumn {
    std::string name;
    std::string type;
    bool allowNulls = true;
    std::string defaultText;
};

// The definitions of the new columns (each "[name] type null|not null [constraint ... default ...]"), and
// the messages of the rows left out.
struct NewColumnLines {
    std::vector<std::string> lines;
    std::vector<std::string> skipped;
};

// The rows with a name (after trimming and brackets removed), in order. A name that is not valid throws
// "Invalid field name: " + name; a name seen before (case ignored) is left out with "Field " + name + " is
// referenced more than once". An identity type is not null whatever the tick says.
NewColumnLines newColumnLines(const std::vector<NewColumn>& rows, std::string_view table);

// "create table dbo.[table] (" + the definitions + ")". Throws "No changes detected" without definitions and
// "Please enter a name for the new table" without a name.
std::string createTableScript(std::string_view table, const std::vector<std::string>& lines,
                              const ScriptTarget& target);

// "alter table [table] add " + the definitions (on SQLite one statement per column, separated by the
// agent's statement marker). Throws "No changes detected" without definitions.
std::string addColumnsScript(std::string_view table, const std::vector<std::string>& lines,
                             const ScriptTarget& target);

// type + (" identity") + (" null" | " not null"); throws "Please enter the field type" for an empty type.
std::string columnDefinition(std::string_view type, bool identity, bool allowNulls);

// "Create field": "alter table [table] Add [name] definition"; throws "Invalid field name", then the
// definition's message.
std::string createFieldScript(std::string_view table, std::string_view name, std::string_view type,
                              bool identity, bool allowNulls);

// "Rename": "tessix rename_column table|column|new name"; throws "Invalid field name".
std::string renameColumnScript(std::string_view table, std::string_view column, std::string_view newName);

// "Change field data type": "tessix change_column_type table|column|definition".
std::string changeColumnTypeScript(std::string_view table, std::string_view column, std::string_view type,
                                   bool identity, bool allowNulls);

// "Set Default" (an empty text: "Drop Default"): "tessix set_default table|column|text".
std::string setDefaultScript(std::string_view table, std::string_view column, std::string_view defaultText);

// "Delete field": when the column has a default, its drop and a statement marker line first, then "alter
// table [table] drop column [column]", so both go in one request.
std::string deleteFieldScript(std::string_view table, std::string_view column, bool hasDefault);

// ">>": "update [table] set [column]=value where [column] is null", the value as typed ("''" when empty).
std::string convertNullsScript(std::string_view table, std::string_view column, std::string_view value);

// "Rename Table": "tessix rename_table current|new"; throws "Invalid table name", and "Please type a new
// table name" when the new name is the current one (brackets and case ignored).
std::string renameTableScript(std::string_view current, std::string_view newName);

// What the "Enter table name" panel was brought up for.
enum class TableNamePurpose { CreateTable, RenameTable };

// The panel's answer: the name of the table to create, or the rename script.
struct TableNameOutcome {
    TableNamePurpose purpose;
    std::string name;
    std::string script;
};

// "Create table" / "Rename Table", and Enter in the name edit, by what the panel is shown for. Creating
// throws "Invalid table name" and "The table name you specified is already open in another tab" (`isOpen`
// tells whether a tab edits that name); renaming is renameTableScript.
TableNameOutcome submitTableName(TableNamePurpose purpose, std::string_view typed, std::string_view current,
                                 const std::function<bool(std::string_view)>& isOpen);

// The questions of the key buttons.
std::string createPrimaryKeyQuestion(std::string_view key, std::string_view table);
std::string dropPrimaryKeyQuestion(std::string_view key, std::string_view table);
std::string createForeignKeyQuestion(std::string_view table, std::string_view field,
                                     std::string_view referencedTable, std::string_view referencedColumn);

// The question asked before a script runs: "Execute Sql " CR LF script CR LF "?".
std::string executeScriptQuestion(std::string_view script);

} // namespace tessix

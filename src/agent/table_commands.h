#pragma once

#include <string>
#include <vector>

namespace tessix {

class Page;
class TableAlterations;

// Runs the table-alteration command `word` ("set_default", "rename_column", "change_column_type",
// "rename_table", "show_defaults", "set_primary_key", "import_file", "export_database",
// "create_foreign_key") with its "|"-separated parameters; false, having done nothing, for any other word.
// Too few parameters end the request with "error: " + the command's usage.
bool runTableCommand(Page& page, const TableAlterations& alterations, const std::string& word,
                     const std::vector<std::string>& parameters);

// The mode "set_table_primarykey": the fields "tablename" and "primarykey"; an empty key drops the key.
void setTablePrimaryKeyMode(Page& page);

// "DF_" + table + "_" + column with every blank made "_": the name of a column's default constraint.
std::string defaultConstraintName(const std::string& table, const std::string& column);

// "PK_" + table with every blank made "_": the name of a table's primary key constraint.
std::string primaryKeyConstraintName(const std::string& table);

// The columns of a key text "a, b": split at ",", trimmed, brackets removed; empty parts dropped.
std::vector<std::string> keyColumns(const std::string& key);

// Ends the request with "error: column not found: " + table + "." + column.
[[noreturn]] void columnNotFound(Page& page, const std::string& table, const std::string& column);

} // namespace tessix

#pragma once

#include "agent/providers/sqlite/sqlite_table_definition.h"

#include <functional>
#include <string>

namespace tessix {

class Page;

// The definition of a stored table, read from the catalog, with the table's stored name (the request ends
// with "error: table not found: " + the name when there is none).
struct StoredTableDefinition {
    std::string name;
    SqliteTableDefinition definition;
};
StoredTableDefinition readTableDefinition(Page& page, const std::string& table);

// Changes a table the way SQLite's ALTER TABLE cannot: in one transaction it creates a new table with the
// definition `change` makes of the current one, copies the rows, drops the old table, gives the new one
// its name, creates the table's indexes and triggers again and checks every foreign key. Foreign keys are
// off meanwhile, so that dropping the old table touches no other table. A failure (also one that `change`
// reports by ending the request) leaves the old table and its rows as they were.
void rebuildTable(Page& page, const std::string& table,
                  const std::function<void(SqliteTableDefinition&)>& change);

} // namespace tessix

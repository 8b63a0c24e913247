#pragma once

#include <string>
#include <vector>

namespace tessix {

class Page;

// "tessix script_table T" on the SQLite page: "[message]" and the table's script in the SQL Server page's
// layout: a line per column (name, declared type, NULL or NOT NULL, DEFAULT and its text), the primary key's
// columns, then the constraints in name order (each default as "DEFAULT on column C DF_T_C text", each
// foreign key with its columns and the table and columns it references).
void scriptSqliteTable(Page& page, const std::vector<std::string>& parameters);

} // namespace tessix

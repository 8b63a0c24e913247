#pragma once

#include <string>

namespace tessix {

class Page;
class TableAlterations;

// "tessix export_database <alias>": writes every user table of the database to a new file
// "<database>_<time>.db_bak" in the agent folder (alias "local") or "database_<time>.db_bak" in the folder
// that web.config's "export_aliases" gives the alias, below the agent folder. The file holds the start
// time, the list of tables and one block per table: "[" + table + "]", the TSV schema line, one TSV line
// per row and an empty line. Answers "[table1]" with "exported ok. fn=" + the file's path in the agent
// folder.
void exportEntireDatabase(Page& page, const TableAlterations& alterations, const std::string& alias);

} // namespace tessix

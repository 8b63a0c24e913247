/*
 * Builds the tree menu's select statement for a table or view. The row count chooses between a
 * count query and a first-rows query, and the dialect chooses how the first rows are spelled.
 */
#include "workspace/browser/object_selects.h"

#include "table/sql_text.h"

namespace tessix {

std::string objectSelectStatement(std::string_view name, int rows, SelectDialect dialect) {
    // A count query takes the same form for every dialect.
    if (rows == 0)
        return "select count(*) from " + quoteSqlIdentifier(name);
    const std::string count = std::to_string(rows);
    switch (dialect) {
    case SelectDialect::Php:
        return "select * from " + std::string(name) + " limit " + count;
    case SelectDialect::Sqlite:
        return "select * from " + quoteSqlIdentifier(name) + " limit " + count;
    case SelectDialect::SqlServer:
        break;
    }
    // SQL Server, the only case that breaks out of the switch, lands here: rows 50 gives "select
    // top 50 * from " plus the quoted name.
    return "select top " + count + " * from " + quoteSqlIdentifier(name);
}

} // namespace tessix

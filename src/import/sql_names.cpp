#include "import/sql_names.h"

#include "table/sqlite_database.h"

namespace tessix {

std::string quoteIdentifier(std::string_view name, SqlDialect dialect) {
    // The SQL Server form also refuses names that hold the statement marker.
    const std::string bracketed = quoteSqlIdentifier(name);
    if (dialect == SqlDialect::SqlServer)
        return bracketed;
    return quoteSqliteName(name);
}

std::string identityInsertStatement(std::string_view tableName, bool on) {
    return "set identity_insert " + quoteSqlIdentifier(tableName) + (on ? " on" : " off");
}

} // namespace tessix

/*
 * Wraps a name in brackets with each "]" doubled, so "a]b" becomes "[a]]b]", and builds the
 * row-count statement from it.
 */
#include "agent/providers/odbc/mssql_statements.h"

#include "util/strings.h"

namespace tessix::mssql {

std::string quoteIdentifier(std::string_view name) {
    return "[" + replaceAll(name, "]", "]]") + "]";
}

std::string rowCount(std::string_view table) {
    return "select count(*) from " + quoteIdentifier(table);
}

} // namespace tessix::mssql

#include "agent/providers/sqlite/sqlite_backup_queries.h"

#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "agent/table_alterations.h"

namespace tessix {

namespace {

// pk is each key column's 1-based position in the key and 0 for other columns, so the result lists
// a composite key in its declared order.
constexpr const char* kKeyColumns = "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk";
// The whole declared type must be INT or INTEGER after trimming and upper-casing, so "BIGINT" or
// "INTEGER(8)" does not count.
constexpr const char* kIntegerColumn = "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE "
                                       "AND upper(trim(type)) IN ('INT', 'INTEGER')";
// This is a substring test on the lower-cased declared type, so "DATETIME", "TIMESTAMP" and "DATE"
// all match.
constexpr const char* kDateTimeColumn = "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE "
                                        "AND (lower(type) LIKE '%date%' OR lower(type) LIKE '%time%')";

// A column named inside an expression. A double-quoted name that names no column reads as a text, so a
// misspelled update field would compare a constant and take no rows; a name in grave accents is always a
// column, and a missing one fails the statement.
std::string columnInExpression(std::string_view name) {
    // Each grave accent is doubled, so a`b becomes `a``b`.
    std::string quoted = "`";
    for (char c : name)
        quoted += c == '`' ? std::string("``") : std::string(1, c);
    return quoted + "`";
}

} // namespace

std::vector<std::string> SqliteBackupQueries::userTables(Page& page) const {
    return page.catalog().tableAlterations().userTables(page);
}

std::vector<std::string> SqliteBackupQueries::primaryKeyColumns(Page& page, const std::string& table) const {
    try {
        return readFirstColumn(*page.getSqlExc(kKeyColumns, {table}));
    } catch (const DbError&) {
        return {};
    }
}

bool SqliteBackupQueries::hasIntegerColumn(Page& page, const std::string& table,
                                           const std::string& column) const {
    return returnsRow(page, kIntegerColumn, {table, column});
}

bool SqliteBackupQueries::hasDateTimeColumn(Page& page, const std::string& table,
                                            const std::string& column) const {
    return returnsRow(page, kDateTimeColumn, {table, column});
}

std::string SqliteBackupQueries::quote(std::string_view name) const {
    return quoteSqliteIdentifier(name);
}

std::string SqliteBackupQueries::probeStatement(const std::string& table) const {
    return "select * from " + quote(table) + " limit 1";
}

std::string SqliteBackupQueries::maxDateTimeStatement(const std::string& table,
                                                      const std::string& field) const {
    // max runs over julianday values, so the latest moment wins whatever text format each row
    // uses. Values julianday cannot read become NULL and max skips them. The result has seconds to
    // three decimals (%f).
    return "select strftime('%Y-%m-%d %H:%M:%f', max(julianday(" + columnInExpression(field) + "))) from " +
           quote(table);
}

std::string SqliteBackupQueries::dateTimeRangeCondition(const std::string& field) const {
    std::string day = "julianday(" + columnInExpression(field) + ")";
    // The lower bound is exclusive and the upper bound inclusive, with two parameters bound in
    // that order. Ranges that share an end point therefore take each row once.
    return "(" + day + " > julianday(?) and " + day + " <= julianday(?))";
}

} // namespace tessix

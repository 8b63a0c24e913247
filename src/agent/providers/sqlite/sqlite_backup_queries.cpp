#include "agent/providers/sqlite/sqlite_backup_queries.h"

#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "agent/table_alterations.h"

namespace tessix {

namespace {

constexpr const char* kKeyColumns = "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk";
constexpr const char* kIntegerColumn = "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE "
                                       "AND upper(trim(type)) IN ('INT', 'INTEGER')";
constexpr const char* kDateTimeColumn = "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE "
                                        "AND (lower(type) LIKE '%date%' OR lower(type) LIKE '%time%')";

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
    return "select strftime('%Y-%m-%d %H:%M:%f', max(julianday(" + quote(field) + "))) from " + quote(table);
}

std::string SqliteBackupQueries::dateTimeRangeCondition(const std::string& field) const {
    std::string day = "julianday(" + quote(field) + ")";
    return "(" + day + " > julianday(?) and " + day + " <= julianday(?))";
}

} // namespace tessix

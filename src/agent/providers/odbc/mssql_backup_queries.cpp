/*
 * Answers the backup engine's catalog questions for SQL Server. Table lists come from sysobjects
 * and key columns come from sp_pkeys. Column-type checks all use one syscolumns join: the type
 * number is written into the statement text, while the table and column names are passed as
 * parameters. The remaining members only build statement text, with each name passed through
 * mssql::quoteIdentifier, so they do not touch the database.
 */
#include "agent/providers/odbc/mssql_backup_queries.h"

#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/odbc/mssql_statements.h"

namespace tessix {

namespace {

constexpr const char* kBackupTables =
    "SELECT s.name table_name FROM sysobjects s WHERE s.xtype = 'U' and s.status >= 0 order by s.name";

constexpr int kIntType = 56;
constexpr int kDateTimeType = 61;

// True when the lookup returns at least one row, meaning the user table has a column with that
// name and that catalog type.
bool hasTypedColumn(Page& page, const std::string& table, const std::string& column, int xtype) {
    return returnsRow(page, typedColumnStatement(xtype), {table, column});
}

} // namespace

// The type number is the only value formatted into the text. For 61 the clause reads "c.xtype =
// 61", so each type gives its own statement while both names stay parameters.
std::string typedColumnStatement(int xtype) {
    return "SELECT c.* FROM sysobjects s INNER JOIN syscolumns c ON c.id = s.id WHERE s.xtype = 'U' and "
           "s.status >= 0 and s.name = ? and c.xtype = " +
           std::to_string(xtype) + " and c.name = ?";
}

std::vector<std::string> MssqlBackupQueries::userTables(Page& page) const {
    return readFirstColumn(*page.getSql(kBackupTables));
}

// A DbError from sp_pkeys is caught and an empty list is returned, which is the same answer as for
// a table without a primary key.
std::vector<std::string> MssqlBackupQueries::primaryKeyColumns(Page& page, const std::string& table) const {
    try {
        std::vector<std::string> columns;
        for (const NamedRow& row : readAllRows(*page.getSqlExc(std::string(mssql::kPrimaryKeys), {table})))
            columns.push_back(row.text("COLUMN_NAME"));
        return columns;
    } catch (const DbError&) {
        return {};
    }
}

bool MssqlBackupQueries::hasIntegerColumn(Page& page, const std::string& table,
                                          const std::string& column) const {
    return hasTypedColumn(page, table, column, kIntType);
}

bool MssqlBackupQueries::hasDateTimeColumn(Page& page, const std::string& table,
                                           const std::string& column) const {
    return hasTypedColumn(page, table, column, kDateTimeType);
}

std::string MssqlBackupQueries::quote(std::string_view name) const {
    return mssql::quoteIdentifier(name);
}

std::string MssqlBackupQueries::probeStatement(const std::string& table) const {
    return "select top 1 * from " + quote(table);
}

std::string MssqlBackupQueries::maxDateTimeStatement(const std::string& table,
                                                     const std::string& field) const {
    return "select max(" + quote(field) + ") from " + quote(table);
}

// For field "d" this gives "([d] > ? and [d] <= ?)". The lower bound is excluded and the upper
// bound included, so two ranges that share an end point never both match a row on that point.
std::string MssqlBackupQueries::dateTimeRangeCondition(const std::string& field) const {
    return "(" + quote(field) + " > ? and " + quote(field) + " <= ?)";
}

} // namespace tessix

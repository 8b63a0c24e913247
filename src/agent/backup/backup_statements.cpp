/*
 * Builds the SQL text of a run's reads. Table and field names are quoted through the queries, row
 * ids are written as formatted integers, and date-times are passed as parameters.
 */
#include "agent/backup/backup_statements.h"

namespace tessix {

std::string maxRowIdStatement(const BackupQueries& queries, const std::string& table,
                              const std::string& field) {
    return "select max(" + queries.quote(field) + ") from " + queries.quote(table);
}

std::string newRowsStatement(const BackupQueries& queries, const TableState& table) {
    std::string field = queries.quote(table.definition.rowIdField);
    // Example: rowIdFrom 120 and rowIdTo 345 select ids 121 through 345. A rowIdTo of -1 (an empty
    // table) selects nothing.
    return "select * from " + queries.quote(table.name) + " where " + field + " > " +
           std::to_string(table.definition.rowIdFrom) + " and " + field +
           " <= " + std::to_string(table.rowIdTo);
}

ParameterizedStatement updatedRowsStatement(const BackupQueries& queries, const TableState& table) {
    ParameterizedStatement statement;
    std::string conditions;
    // Conditions are joined with " or ". Each field adds two parameters, last value then maximum,
    // in the same order as its condition, so two fields give four parameters.
    for (const UpdateField& field : table.definition.updateFields) {
        if (!conditions.empty())
            conditions += " or ";
        conditions += queries.dateTimeRangeCondition(field.name);
        statement.parameters.push_back(statementDateTime(field.lastValue));
        statement.parameters.push_back(statementDateTime(field.maximum));
    }
    statement.sql = "select * from " + queries.quote(table.name) + " where (" +
                    queries.quote(table.definition.rowIdField) +
                    " <= " + std::to_string(table.definition.rowIdFrom) + ") and (" + conditions + ")";
    return statement;
}

std::string tableRowsStatement(const BackupQueries& queries, const std::string& table,
                               const std::string& condition) {
    // An empty condition drops the where clause and selects every row.
    std::string where = condition.empty() ? std::string() : " where " + condition;
    return "select * from " + queries.quote(table) + where;
}

} // namespace tessix

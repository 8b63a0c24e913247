/*
 * Reads the maxima a run hands on. Each table is first probed through readable(), then its row-id
 * maximum and each update field's latest date-time are read through firstValue. A failed probe
 * marks the table problematic and leaves its update maxima empty, so nextSessionText later rejects
 * it. Failures after the probe go through fieldError, which ends the request.
 */
#include "agent/backup/max_values.h"

#include "agent/backup/backup_statements.h"
#include "agent/page.h"
#include "util/strings.h"

#include <optional>

namespace tessix {

namespace {

// The first column of the first row; nothing without a row or for NULL. Failures are DbError.
std::optional<std::string> firstValue(Page& page, const std::string& sql) {
    auto reader = page.connection().query(sql, {}, kNoTimeout);
    // No columns, no row, or a NULL first cell all give nothing, which the callers treat as an
    // empty table.
    if (!reader->hasColumns() || reader->columns().empty() || !reader->nextRow())
        return std::nullopt;
    std::vector<CellValue> cells;
    reader->readRow(cells);
    if (cells.empty() || cells[0].isNull)
        return std::nullopt;
    return cells[0].text;
}

// True when the table's first row reads, with an integer (or NULL) first column.
bool readable(Page& page, const BackupQueries& queries, const std::string& table) {
    try {
        std::optional<std::string> first = firstValue(page, queries.probeStatement(table));
        // An empty table or a NULL first column passes. A non-integer text such as "abc" fails
        // just as a database error would.
        return !first || parseInt(*first).has_value();
    } catch (const DbError&) {
        return false;
    }
}

[[noreturn]] void fieldError(Page& page, const std::string& table, const std::string& field,
                             const std::string& message) {
    page.buffer().finalizeX2("error: while parsing field [" + table + "].[" + field +
                             "]. Error message=" + message);
}

std::int64_t maxRowId(Page& page, const BackupQueries& queries, const TableState& table) {
    const std::string& field = table.definition.rowIdField;
    std::optional<std::string> value;
    try {
        value = firstValue(page, maxRowIdStatement(queries, table.name, field));
    } catch (const DbError& error) {
        fieldError(page, table.name, field, error.what());
    }
    // An empty table has no maximum and gives -1, so the new-rows range "above from, not above -1"
    // selects nothing.
    if (!value)
        return -1;
    std::optional<std::int64_t> number = parseInt(*value);
    if (!number)
        fieldError(page, table.name, field, "not an integer: " + *value);
    return *number;
}

std::string maxDateTime(Page& page, const BackupQueries& queries, const TableState& table,
                        const std::string& field) {
    std::optional<std::string> value;
    try {
        value = firstValue(page, queries.maxDateTimeStatement(table.name, field));
    } catch (const DbError& error) {
        fieldError(page, table.name, field, error.what());
    }
    // With no value at all, the fixed earliest date-time is returned.
    if (!value)
        return "1900-01-01 00:00:00.000";
    // sessionDateTime gives an empty text for a value it cannot read as a date-time, and that ends
    // the request.
    std::string maximum = sessionDateTime(*value);
    if (maximum.empty())
        fieldError(page, table.name, field, "not a date-time: " + *value);
    return maximum;
}

} // namespace

void readMaxValues(Page& page, const BackupQueries& queries, std::vector<TableState>& tables) {
    for (TableState& table : tables) {
        // Skipped tables and those without a row-id field keep their state untouched.
        if (table.skipped || !table.hasRowIdField())
            continue;
        if (!readable(page, queries, table.name)) {
            table.problematic = true;
            continue;
        }
        table.rowIdTo = maxRowId(page, queries, table);
        for (UpdateField& field : table.definition.updateFields)
            field.maximum = maxDateTime(page, queries, table, field.name);
    }
}

} // namespace tessix

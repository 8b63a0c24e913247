#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class Page;

// The database questions of the backup engine, which each kind of page answers with its own statements.
// Names arrive as the session or the database gives them; every statement text quotes them.
class BackupQueries {
public:
    virtual ~BackupQueries() = default;
    // The user tables in name order; a failure ends the request with its error reply.
    virtual std::vector<std::string> userTables(Page& page) const = 0;
    // The columns of the table's primary key in key order; empty when it has none or it cannot be read.
    virtual std::vector<std::string> primaryKeyColumns(Page& page, const std::string& table) const = 0;
    // True when the table has an integer column of that name (the row-id field's kind).
    virtual bool hasIntegerColumn(Page& page, const std::string& table, const std::string& column) const = 0;
    // True when the table has a date-time column of that name (an update field's kind).
    virtual bool hasDateTimeColumn(Page& page, const std::string& table, const std::string& column) const = 0;

    // The name quoted as an identifier of this database.
    virtual std::string quote(std::string_view name) const = 0;
    // The first row of the table, whose first column tells whether the table can be read.
    virtual std::string probeStatement(const std::string& table) const = 0;
    // One row, one column: the field's largest value as "yyyy-MM-dd HH:mm:ss.fff" or as the reader's
    // date-time text; NULL for an empty table.
    virtual std::string maxDateTimeStatement(const std::string& table, const std::string& field) const = 0;
    // The condition that the field's value lies above one date-time parameter and not above a second one,
    // both given as "yyyy-MM-ddTHH:mm:ss.fff".
    virtual std::string dateTimeRangeCondition(const std::string& field) const = 0;
};

// True when the statement gives a row; false also when it fails, so that a question the database cannot
// answer counts as "no".
bool returnsRow(Page& page, const std::string& sql, const std::vector<std::string>& parameters);

} // namespace tessix

#pragma once

#include "table/change_log.h"
#include "table/sql_text.h"
#include "table/table.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The table that generated statements address and how its rows are identified.
struct EditTarget {
    std::string tableName;               // without brackets
    std::vector<std::string> primaryKey; // key column names, in key order
    std::string primaryKeyText;          // the key as it was set, for messages
    bool insertPrimaryKey = true;        // key columns take part in inserts
    bool phpAgent = false;               // the agent URL names a PHP page: plain names go without brackets
    SqlDialect dialect = SqlDialect::SqlServer;
};

// "--new command" + CR LF + statement: how every statement of a script starts.
inline constexpr std::string_view kStatementSeparatorLine = "--new command";

// "where [key]=literal AND ..." for a row of the columns. Throws Error "defined key <key> not in list of
// fields. complete primary key= <key text>" for a key without column.
std::string keyCondition(const EditTarget& target, const std::vector<Column>& columns,
                         const std::vector<Value>& row);

// The update of a modified row ("1" values, "8" values): every changed column but AutoRowId whose new value
// is not NULL (nor an empty long text). Empty when no such column is left. Throws Error "Error: Primary key
// <column> has been modified from <old> to <new>" for a changed key.
std::string updateStatementOfChange(const EditTarget& target, const std::vector<Column>& columns,
                                    const std::vector<Value>& before, const std::vector<Value>& after);

// "insert into [t] ( [a], [b] ) select <a>, <b>" for an inserted row (no AutoRowId; key columns only when
// the target inserts them).
std::string insertStatementOfRow(const EditTarget& target, const std::vector<Column>& columns,
                                 const std::vector<Value>& row);

// "delete from [t]  where ..." for a deleted row.
std::string deleteStatementOfRow(const EditTarget& target, const std::vector<Column>& columns,
                                 const std::vector<Value>& row);

// The script of a delta: an optional identity-insert line first (SQL Server only), then every statement after
// its separator line, in delta order. Modified rows with nothing to write send nothing; their key texts are
// listed in `unwritableRows`. `progress` (may be empty) hears (rows taken, 0) after every 100 delta rows.
// Throws Error "No updates performed" for a delta without rows, and for a delta out of order "Updated row
// expected. Found rowstate=" + state, or "Unknown rowstate in delta " + state + " line = " + index.
struct ChangeScript {
    std::vector<std::string> lines;
    std::vector<std::string> unwritableRows;
};
ChangeScript changeScriptOfDelta(const EditTarget& target, const Delta& delta, bool identityInsert,
                                 const std::function<void(int, int)>& progress);

// The key value text of a row: each key column's display text (or "null") followed by "[/]".
std::string keyValueText(const std::vector<Column>& columns, const std::vector<Value>& row,
                         const std::vector<std::string>& keyNames);

// "update [t] set [a]=<a>, [b]=<b> where [k]=<k> and ..." for a whole row (every column but the key columns
// and AutoRowId is written).
std::string updateStatementOfRow(const EditTarget& target, const std::vector<Column>& columns,
                                 const std::vector<Value>& row);

// The literals of the given columns of a row, joined by ", ".
std::string literalsOfRow(const std::vector<Column>& columns, const std::vector<Value>& row,
                          const std::vector<std::size_t>& columnIndices, SqlDialect dialect);

// "select " + the literals of the given columns of a row, joined by ", ".
std::string selectOfRow(const std::vector<Column>& columns, const std::vector<Value>& row,
                        const std::vector<std::size_t>& columnIndices, SqlDialect dialect);

// One update statement per row of the table, each after its separator line.
std::vector<std::string> updateScriptOfTable(const EditTarget& target, const Table& table);

// The start of every insert of a table's rows, "insert into [t] ([a], [b])", and the columns whose literals
// follow it: all but AutoRowId, key columns only when the target inserts them.
struct InsertHead {
    std::string text;
    std::vector<std::size_t> columns;
};
InsertHead insertHeadOfColumns(const EditTarget& target, const std::vector<Column>& columns);

// One "insert into [t] ([a], [b]) select ..." per row of the table, each after its separator line (no
// AutoRowId; key columns only when the target inserts them).
std::vector<std::string> insertScriptOfTable(const EditTarget& target, const Table& table);

} // namespace tessix

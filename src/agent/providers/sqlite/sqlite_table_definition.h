#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// One column of a SQLite table as a rebuild writes it again.
struct SqliteColumnDefinition {
    std::string name;
    std::string type; // as declared, possibly empty
    bool notNull = false;
    std::optional<std::string> defaultText; // the DEFAULT expression as written
};

struct SqliteForeignKey {
    std::vector<std::string> columns;
    std::string referencedTable;
    std::vector<std::string> referencedColumns; // empty: the referenced table's primary key
    std::string onUpdate;                       // "NO ACTION", "CASCADE", ...
    std::string onDelete;
};

// What a table rebuild keeps of a table: columns, primary key, unique constraints and foreign keys.
struct SqliteTableDefinition {
    std::vector<SqliteColumnDefinition> columns;
    std::vector<std::string> primaryKey; // in key order
    bool autoincrement = false;          // a single INTEGER key column declared AUTOINCREMENT
    std::vector<std::vector<std::string>> uniques;
    std::vector<SqliteForeignKey> foreignKeys;

    // The column of that name (ASCII case ignored, as SQLite compares names), or nullptr.
    SqliteColumnDefinition* column(std::string_view name);
};

// "CREATE TABLE" + the quoted name + the definition, every name quoted.
std::string createTableStatement(std::string_view table, const SqliteTableDefinition& definition);

// What of a stored CREATE TABLE text a rebuild could not write again (CHECK, COLLATE, DEFERRABLE, ON
// CONFLICT, table options such as WITHOUT ROWID), named for the error reply; empty when there is nothing.
std::string featuresLostByRebuild(std::string_view createTableSql);

// True when the stored CREATE TABLE text declares AUTOINCREMENT.
bool declaresAutoincrement(std::string_view createTableSql);

// A default text written for SQL Server as SQLite takes it: getdate() becomes CURRENT_TIMESTAMP.
std::string sqliteDefaultText(std::string_view text);

} // namespace tessix

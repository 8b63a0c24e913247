/*
 * Writes a table's script for the SQLite page in the layout of the SQL Server page.
 * scriptSqliteTable reads the stored definition through readTableDefinition and emits one line per
 * column via columnLine, then the primary key line. Defaults and foreign keys are gathered as
 * constraint lines, sorted as text, and written after a blank line. Every line ends with CRLF, and
 * the whole text is written after a "[message]" header.
 */
#include "agent/providers/sqlite/sqlite_script_table.h"

#include "agent/page.h"
#include "agent/providers/sqlite/sqlite_table_rebuild.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

// The table's own row number: a single INTEGER key column, which can never hold NULL whatever it declares.
bool isRowNumber(const SqliteTableDefinition& definition, const SqliteColumnDefinition& column) {
    // Example: PRIMARY KEY (id) with id declared "integer" counts. A two-column key does not, and
    // neither does a key column typed "INT", since the type must equal INTEGER ignoring case.
    return definition.primaryKey.size() == 1 && definition.primaryKey.front() == column.name &&
           equalsIgnoreCase(column.type, "INTEGER");
}

std::string columnLine(const SqliteTableDefinition& definition, const SqliteColumnDefinition& column) {
    std::string line = column.name;
    if (!column.type.empty())
        line += " " + column.type;
    // A column is shown NOT NULL when it is declared so, or when it is the row number, whatever
    // its own declaration says.
    line += column.notNull || isRowNumber(definition, column) ? " NOT NULL" : " NULL";
    if (column.defaultText)
        line += " DEFAULT " + *column.defaultText;
    return line;
}

std::string defaultConstraint(const std::string& table, const SqliteColumnDefinition& column) {
    // Blanks in the built name become underscores: table "Order Items" with column "unit price"
    // gives DF_Order_Items_unit_price. The default text follows unchanged.
    return "DEFAULT on column " + column.name + " " +
           replaceAll("DF_" + table + "_" + column.name, " ", "_") + " " + *column.defaultText;
}

std::string foreignKeyConstraint(const SqliteForeignKey& key) {
    std::string line = "FOREIGN KEY (" + join(key.columns, ",") + ") REFERENCES " + key.referencedTable;
    if (!key.referencedColumns.empty())
        line += "(" + join(key.referencedColumns, ",") + ")";
    return line;
}

} // namespace

void scriptSqliteTable(Page& page, const std::vector<std::string>& parameters) {
    // An absent or empty table name gets the usage message through finalizeX2.
    if (parameters.empty() || parameters[0].empty())
        page.buffer().finalizeX2("error: usage: tessix script_table table_name");
    const StoredTableDefinition stored = readTableDefinition(page, parameters[0]);
    std::string script;
    std::vector<std::string> constraints;
    for (const SqliteColumnDefinition& column : stored.definition.columns) {
        script += columnLine(stored.definition, column) + "\r\n";
        if (column.defaultText)
            constraints.push_back(defaultConstraint(stored.name, column));
    }
    if (!stored.definition.primaryKey.empty())
        script += "PRIMARY KEY fields: " + join(stored.definition.primaryKey, ",") + "\r\n";
    for (const SqliteForeignKey& key : stored.definition.foreignKeys)
        constraints.push_back(foreignKeyConstraint(key));
    // The sort is plain byte order, so every "DEFAULT on column" line comes before every "FOREIGN
    // KEY" line, and upper case sorts before lower case.
    std::sort(constraints.begin(), constraints.end());
    // The blank separator line is written only when there is at least one constraint.
    if (!constraints.empty()) {
        script += "\r\n";
        for (const std::string& constraint : constraints)
            script += constraint + "\r\n";
    }
    page.buffer().writeX("[message]\r\n" + script);
}

} // namespace tessix

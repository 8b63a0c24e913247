/*
 * Carries out table changes on SQL Server through the page. Each change either builds T-SQL with
 * names bracketed by quoteIdentifier, or passes names as parameters to the rename statements.
 * Changes made of several statements run inside a CommandTransaction built from kTransaction,
 * which is committed only after the last statement. Column lookups read one row by table and
 * column name, and a missing row goes to columnNotFound. Renaming a column or changing its type
 * goes through alterKeepingDefault, which drops the column's default constraint before the change
 * and creates it again afterwards.
 */
#include "agent/providers/odbc/mssql_table_alterations.h"

#include "agent/command_transaction.h"
#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "agent/providers/odbc/mssql_table_statements.h"
#include "agent/table_commands.h"
#include "util/strings.h"

#include <functional>
#include <optional>

namespace tessix {

namespace {

using mssql::quoteIdentifier;

// The rollback statement checks @@TRANCOUNT first, so it does nothing once no transaction is open.
const TransactionStatements kTransaction = {"BEGIN TRANSACTION", "COMMIT TRANSACTION",
                                            "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"};

// Returns the first row of a statement, or nullopt when the statement returns no rows.
std::optional<NamedRow> firstRow(Page& page, std::string_view sql,
                                 const std::vector<std::string>& parameters) {
    auto reader = page.getSql(std::string(sql), parameters);
    std::vector<NamedRow> rows = readAllRows(*reader);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// The column's row of a lookup; a table or column that does not exist ends the request.
NamedRow lookUpColumn(Page& page, std::string_view sql, const std::string& table, const std::string& column) {
    std::optional<NamedRow> row = firstRow(page, sql, {table, column});
    if (!row)
        columnNotFound(page, table, column);
    return *row;
}

// The column's default: its constraint name and its text, both empty when it has none.
struct ColumnDefault {
    std::string name;
    std::string text;
};

// The lookup's "no_def" marker for a column without a default becomes an empty text; the
// constraint name comes from "default_name".
ColumnDefault columnDefault(Page& page, const std::string& table, const std::string& column) {
    NamedRow row = lookUpColumn(page, mssql::kColumnLookup, table, column);
    std::string text = row.text("def_text");
    return {row.text("default_name"), text == "no_def" ? std::string() : text};
}

void dropConstraint(Page& page, const std::string& table, const std::string& constraint) {
    page.ExecSql("alter table " + quoteIdentifier(table) + " drop " + quoteIdentifier(constraint));
}

// The constraint gets the name defaultConstraintName gives for the table and column. `text` goes
// into the statement as written: "(0)" gives "... default (0) for [Price]".
void addDefault(Page& page, const std::string& table, const std::string& column, const std::string& text) {
    page.ExecSql("alter table " + quoteIdentifier(table) + " add constraint " +
                 quoteIdentifier(defaultConstraintName(table, column)) + " default " + text + " for " +
                 quoteIdentifier(column));
}

// The type of a key column's lookup row as a column definition writes it; "columnsize" is the precision.
std::string typeText(const NamedRow& column) {
    std::string type = column.text("columntype");
    std::string size = column.text("columnsize");
    if (type == "varchar" || type == "nvarchar" || type == "char" || type == "nchar")
        return type + "(" + (size == "-1" ? std::string("MAX") : size) + ")";
    if (type == "decimal" || type == "numeric")
        return type + "(" + size + "," + column.text("scale") + ")";
    return type;
}

// A primary key needs non-nullable columns, so a key column that allows nulls is altered to "not
// null" with its current type. A column whose isnullable is already 0 is left alone.
void makeColumnNotNull(Page& page, const std::string& table, const std::string& column) {
    NamedRow row = lookUpColumn(page, mssql::kKeyColumnLookup, table, column);
    if (row.text("isnullable") == "0")
        return;
    page.ExecSql("alter table " + quoteIdentifier(table) + " alter column " + quoteIdentifier(column) + " " +
                 typeText(row) + " not null");
}

void dropPrimaryKey(Page& page, const std::string& table) {
    // When the table has no primary key constraint, nothing is dropped.
    std::optional<NamedRow> key = firstRow(page, mssql::kPrimaryKeyConstraint, {table});
    if (key)
        page.ExecSql("alter table " + quoteIdentifier(table) + " drop constraint " +
                     quoteIdentifier(key->text("name")));
}

// Runs `alteration` of a column in one transaction with the column's default dropped before it and
// created again after it, named after and attached to `columnAfter`.
void alterKeepingDefault(Page& page, const std::string& table, const std::string& column,
                         const std::string& columnAfter, const std::function<void()>& alteration) {
    // The default is read before the transaction opens. When the column has no default, only the
    // alteration runs.
    ColumnDefault old = columnDefault(page, table, column);
    CommandTransaction transaction(page, kTransaction);
    if (!old.name.empty())
        dropConstraint(page, table, old.name);
    alteration();
    // The default is created again under columnAfter, so after a rename it is attached to the new
    // column name.
    if (!old.name.empty())
        addDefault(page, table, columnAfter, old.text);
    transaction.commit();
}

std::string quotedList(const std::vector<std::string>& names) {
    std::vector<std::string> quoted;
    for (const std::string& name : names)
        quoted.push_back(quoteIdentifier(name));
    return join(quoted, ", ");
}

} // namespace

void MssqlTableAlterations::setDefault(Page& page, const std::string& table, const std::string& column,
                                       const std::string& defaultText) const {
    std::string existing = lookUpColumn(page, mssql::kDefaultLookup, table, column).text("default_name");
    CommandTransaction transaction(page, kTransaction);
    if (!existing.empty())
        dropConstraint(page, table, existing);
    if (!defaultText.empty())
        addDefault(page, table, column, defaultText);
    transaction.commit();
}

void MssqlTableAlterations::renameColumn(Page& page, const std::string& table, const std::string& oldName,
                                         const std::string& newName) const {
    // The first parameter is the bracketed "[table].[column]", and the second is the bare new
    // name.
    alterKeepingDefault(page, table, oldName, newName, [&] {
        page.ExecSql(std::string(mssql::kRenameColumn),
                     {quoteIdentifier(table) + "." + quoteIdentifier(oldName), newName});
    });
}

void MssqlTableAlterations::changeColumnType(Page& page, const std::string& table, const std::string& column,
                                             const std::string& definition) const {
    alterKeepingDefault(page, table, column, column, [&] {
        page.ExecSql("alter table " + quoteIdentifier(table) + " alter column " + quoteIdentifier(column) +
                     " " + definition);
    });
}

void MssqlTableAlterations::renameTable(Page& page, const std::string& oldName,
                                        const std::string& newName) const {
    page.ExecSql(std::string(mssql::kRenameTable), {quoteIdentifier(oldName), newName});
}

void MssqlTableAlterations::showDefaults(Page& page) const {
    page.executeAndOutputResultSetHtml("table1", std::string(mssql::kShowDefaults));
}

void MssqlTableAlterations::setPrimaryKey(Page& page, const std::string& table, const std::string& key,
                                          bool replaceExisting) const {
    // An empty column list only drops the current key. With replaceExisting, the current key is
    // dropped before the new one is added; otherwise the new constraint is added without dropping
    // anything.
    std::vector<std::string> columns = keyColumns(key);
    CommandTransaction transaction(page, kTransaction);
    if (replaceExisting || columns.empty())
        dropPrimaryKey(page, table);
    if (!columns.empty()) {
        // Each key column is made not null first, inside the same transaction as the key
        // constraint.
        for (const std::string& column : columns)
            makeColumnNotNull(page, table, column);
        page.ExecSql("alter table " + quoteIdentifier(table) + "\r\nadd constraint " +
                     quoteIdentifier(primaryKeyConstraintName(table)) + "\r\nprimary key (" +
                     quotedList(columns) + ") ");
    }
    transaction.commit();
}

void MssqlTableAlterations::createForeignKey(Page& page, const std::string& table, const std::string& column,
                                             const std::string& referencedTable,
                                             const std::string& referencedColumn) const {
    // No constraint name is given, so SQL Server chooses the foreign key's name.
    page.ExecSql("alter table " + quoteIdentifier(table) + "\r\nadd foreign key (" + quoteIdentifier(column) +
                 ")\r\nreferences " + quoteIdentifier(referencedTable) + "(" +
                 quoteIdentifier(referencedColumn) + ") ");
}

// Returns names in the order of kUserTables, by type and then name. The catalog's primary-key
// section and its scan_rows command both take their table lists from here.
std::vector<std::string> MssqlTableAlterations::userTables(Page& page) const {
    std::vector<std::string> tables;
    for (const NamedRow& row : readAllRows(*page.getSql(std::string(mssql::kUserTables))))
        tables.push_back(row.text("name"));
    return tables;
}

std::string MssqlTableAlterations::selectAll(const std::string& table) const {
    return "select * from " + quoteIdentifier(table);
}

} // namespace tessix

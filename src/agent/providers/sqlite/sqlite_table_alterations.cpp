#include "agent/providers/sqlite/sqlite_table_alterations.h"

#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "agent/providers/sqlite/sqlite_table_rebuild.h"
#include "agent/table_commands.h"
#include "util/strings.h"

namespace tessix {

namespace {

// Matches the name ignoring case through SqliteTableDefinition::column, so the reference carries
// the column's stored spelling. When nothing matches, it reports through columnNotFound.
SqliteColumnDefinition& existingColumn(Page& page, SqliteTableDefinition& definition,
                                       const std::string& table, const std::string& column) {
    SqliteColumnDefinition* found = definition.column(column);
    if (!found)
        columnNotFound(page, table, column);
    return *found;
}

// Cuts `suffix` (lower case, with its leading blank) off the end of `text` when it ends with it.
bool cutSuffix(std::string& text, std::string_view suffix) {
    // Only the text is lowered, so the suffix must already be lower case. Example: "varchar(20)
    // NOT NULL" with " not null" leaves "varchar(20)".
    if (!endsWith(toLowerAscii(text), suffix))
        return false;
    text = trim(text.substr(0, text.size() - suffix.size()));
    return true;
}

} // namespace

void SqliteTableAlterations::setDefault(Page& page, const std::string& table, const std::string& column,
                                        const std::string& defaultText) const {
    rebuildTable(page, table, [&](SqliteTableDefinition& definition) {
        SqliteColumnDefinition& target = existingColumn(page, definition, table, column);
        // An empty default text just removes the default. Any other text goes through
        // sqliteDefaultText, so getdate() becomes CURRENT_TIMESTAMP.
        target.defaultText.reset();
        if (!defaultText.empty())
            target.defaultText = sqliteDefaultText(defaultText);
    });
}

void SqliteTableAlterations::renameColumn(Page& page, const std::string& table, const std::string& oldName,
                                          const std::string& newName) const {
    if (page.getSqlValueStr("SELECT name FROM pragma_table_xinfo(?) WHERE name = ? COLLATE NOCASE",
                            {table, oldName})
            .empty())
        columnNotFound(page, table, oldName);
    page.ExecSql("ALTER TABLE " + quoteSqliteIdentifier(table) + " RENAME COLUMN " +
                 quoteSqliteIdentifier(oldName) + " TO " + quoteSqliteIdentifier(newName));
}

void SqliteTableAlterations::changeColumnType(Page& page, const std::string& table, const std::string& column,
                                              const std::string& definition) const {
    std::string type = trim(definition);
    std::optional<bool> notNull;
    // " not null" is tried before " null", which is its tail. Example: "int identity not null"
    // sets notNull to true, and cutting " identity" then leaves the type "int".
    if (cutSuffix(type, " not null"))
        notNull = true;
    else if (cutSuffix(type, " null"))
        notNull = false;
    cutSuffix(type, " identity");
    rebuildTable(page, table, [&](SqliteTableDefinition& tableDefinition) {
        SqliteColumnDefinition& target = existingColumn(page, tableDefinition, table, column);
        target.type = type;
        // Without a NULL or NOT NULL suffix, the column keeps its present nullability.
        target.notNull = notNull.value_or(target.notNull);
    });
}

void SqliteTableAlterations::renameTable(Page& page, const std::string& oldName,
                                         const std::string& newName) const {
    page.ExecSql("ALTER TABLE " + quoteSqliteIdentifier(oldName) + " RENAME TO " +
                 quoteSqliteIdentifier(newName));
}

void SqliteTableAlterations::showDefaults(Page& page) const {
    // default_name is built the same way as the script's default names. The ESCAPE makes the
    // underscore in 'sqlite\_%' literal, so only names starting with "sqlite_" (in any case) are
    // left out, not, say, "sqliteX".
    page.executeAndOutputResultSetHtml(
        "table1",
        "SELECT m.name AS tablename, c.name AS columnname, replace('DF_' || m.name || '_' || c.name, "
        "' ', '_') AS default_name, 'D' AS xtype, c.dflt_value AS def_text FROM sqlite_master m "
        "JOIN pragma_table_xinfo(m.name) c WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' AND c.dflt_value IS NOT NULL ORDER BY m.name COLLATE NOCASE, c.cid");
}

void SqliteTableAlterations::setPrimaryKey(Page& page, const std::string& table, const std::string& key,
                                           bool) const {
    // Every key column is made NOT NULL. The key takes the columns' stored spellings, in the order
    // given.
    rebuildTable(page, table, [&](SqliteTableDefinition& definition) {
        std::vector<std::string> columns;
        for (const std::string& name : keyColumns(key)) {
            SqliteColumnDefinition& column = existingColumn(page, definition, table, name);
            column.notNull = true;
            columns.push_back(column.name);
        }
        // AUTOINCREMENT is dropped whenever the key changes, since SQLite allows it only on a
        // single INTEGER primary key. Setting the same key again keeps it.
        if (columns != definition.primaryKey)
            definition.autoincrement = false;
        definition.primaryKey = columns;
    });
}

void SqliteTableAlterations::createForeignKey(Page& page, const std::string& table, const std::string& column,
                                              const std::string& referencedTable,
                                              const std::string& referencedColumn) const {
    rebuildTable(page, table, [&](SqliteTableDefinition& definition) {
        std::string name = existingColumn(page, definition, table, column).name;
        // The local column takes its stored spelling. The referenced table and column are taken as
        // given, unchecked, and the last two members are left empty.
        definition.foreignKeys.push_back({{name}, referencedTable, {referencedColumn}, {}, {}});
    });
}

std::vector<std::string> SqliteTableAlterations::userTables(Page& page) const {
    // Sorted ignoring case, like the table order in showDefaults.
    return readFirstColumn(
        *page.getSql("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                     "'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
}

std::string SqliteTableAlterations::selectAll(const std::string& table) const {
    return "SELECT * FROM " + quoteSqliteIdentifier(table);
}

} // namespace tessix

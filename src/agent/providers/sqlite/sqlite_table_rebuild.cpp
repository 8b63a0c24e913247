#include "agent/providers/sqlite/sqlite_table_rebuild.h"

#include "agent/command_transaction.h"
#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "protocol/reply_framing.h"
#include "util/strings.h"

#include <map>

namespace tessix {

namespace {

// The statements that open, commit and undo the rebuild; ROLLBACK TO leaves the savepoint open, so
// the undo text also releases it.
const TransactionStatements kRebuildTransaction = {"SAVEPOINT tessix_rebuild", "RELEASE tessix_rebuild",
                                                   "ROLLBACK TO tessix_rebuild; RELEASE tessix_rebuild"};

// Puts back the connection settings a rebuild changes, however it ends; runs after the rollback.
class SettingsRestorer {
public:
    SettingsRestorer(Page& page, bool foreignKeys) : m_page(page), m_foreignKeys(foreignKeys) {}
    // Exceptions are swallowed because this destructor runs while ReplyFinished unwinds, and a
    // throw then would end the program. foreign_keys is turned on again only when it was on before
    // the rebuild.
    ~SettingsRestorer() {
        try {
            m_page.connection().execute("PRAGMA legacy_alter_table = OFF", {}, kDefaultCommandTimeout);
            if (m_foreignKeys)
                m_page.connection().execute("PRAGMA foreign_keys = ON", {}, kDefaultCommandTimeout);
        } catch (...) {
        }
    }
    SettingsRestorer(const SettingsRestorer&) = delete;
    SettingsRestorer& operator=(const SettingsRestorer&) = delete;

private:
    Page& m_page;
    bool m_foreignKeys;
};

std::vector<NamedRow> rowsOf(Page& page, const std::string& sql, const std::vector<std::string>& parameters) {
    return readAllRows(*page.getSql(sql, parameters));
}

// The table's stored name and CREATE text; ends the request when there is no such table.
std::pair<std::string, std::string> storedTable(Page& page, const std::string& table) {
    // COLLATE NOCASE matches the requested name in any ASCII case; the stored spelling returned
    // here is the one every later statement uses.
    auto rows =
        rowsOf(page, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
               {table});
    if (rows.empty())
        page.buffer().finalizeX2("error: table not found: " + table);
    return {rows.front().text("name"), rows.front().text("sql")};
}

SqliteTableDefinition readDefinition(Page& page, const std::string& table, const std::string& sql) {
    SqliteTableDefinition definition;
    // Primary key columns by pk position, so the key comes out in key order: PRIMARY KEY (b, a)
    // gives b position 1 and a position 2, so primaryKey is {b, a}.
    std::map<int, std::string> key;
    for (const NamedRow& row : rowsOf(page,
                                      "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                                      "pragma_table_xinfo(?) ORDER BY cid",
                                      {table})) {
        if (row.text("hidden") != "0")
            page.buffer().finalizeX2("error: the table " + table +
                                     " has generated or hidden columns, which a rebuild cannot keep");
        SqliteColumnDefinition column{row.text("name"), row.text("type"), row.text("notnull") == "1",
                                      std::nullopt};
        if (!row.isNull("dflt_value"))
            column.defaultText = row.text("dflt_value");
        int order = static_cast<int>(parseInt(row.text("pk")).value_or(0));
        if (order > 0)
            key[order] = column.name;
        definition.columns.push_back(std::move(column));
    }
    for (const auto& [order, name] : key)
        definition.primaryKey.push_back(name);
    definition.autoincrement = definition.primaryKey.size() == 1 && declaresAutoincrement(sql);

    // origin 'u' keeps only indexes made by UNIQUE constraints; CREATE INDEX ones are made again
    // from their stored text in rebuildTable.
    for (const NamedRow& index :
         rowsOf(page, "SELECT name FROM pragma_index_list(?) WHERE origin = 'u' ORDER BY seq", {table})) {
        std::vector<std::string> columns;
        for (const NamedRow& part :
             rowsOf(page, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index.text("name")}))
            columns.push_back(part.text("name"));
        definition.uniques.push_back(columns);
    }

    std::map<std::string, SqliteForeignKey> keys; // by id, in id order
    for (const NamedRow& row : rowsOf(page,
                                      "SELECT id, \"table\", \"from\", \"to\", on_update, on_delete FROM "
                                      "pragma_foreign_key_list(?) ORDER BY id, seq",
                                      {table})) {
        // The rows of one composite foreign key share an id and arrive in seq order, so each row
        // adds its column pair to the same key.
        SqliteForeignKey& foreignKey = keys[row.text("id")];
        foreignKey.referencedTable = row.text("table");
        foreignKey.onUpdate = row.text("on_update");
        foreignKey.onDelete = row.text("on_delete");
        foreignKey.columns.push_back(row.text("from"));
        // A NULL "to" means the key refers to the referenced table's primary key, which leaves
        // referencedColumns empty.
        if (!row.isNull("to"))
            foreignKey.referencedColumns.push_back(row.text("to"));
    }
    for (auto& [id, foreignKey] : keys)
        definition.foreignKeys.push_back(std::move(foreignKey));
    return definition;
}

std::string quotedColumns(const SqliteTableDefinition& definition) {
    std::vector<std::string> names;
    for (const SqliteColumnDefinition& column : definition.columns)
        names.push_back(quoteSqliteIdentifier(column.name));
    return join(names, ", ");
}

void checkForeignKeys(Page& page) {
    static const std::string check = "PRAGMA foreign_key_check";
    auto reader = page.getSql(check);
    if (reader->nextRow())
        page.buffer().finalizeX2(statementErrorReply("FOREIGN KEY constraint failed", check));
}

} // namespace

StoredTableDefinition readTableDefinition(Page& page, const std::string& table) {
    auto [name, sql] = storedTable(page, table);
    SqliteTableDefinition definition = readDefinition(page, name, sql);
    return {name, std::move(definition)};
}

void rebuildTable(Page& page, const std::string& table,
                  const std::function<void(SqliteTableDefinition&)>& change) {
    // Foreign keys can be switched off only outside a transaction; inside one, dropping the old table would
    // run the foreign keys' actions on the rows of other tables.
    bool foreignKeys = page.getSqlValueInt("PRAGMA foreign_keys") == 1;
    SettingsRestorer restorer(page, foreignKeys);
    if (foreignKeys) {
        page.ExecSql("PRAGMA foreign_keys = OFF");
        // SQLite ignores a change of foreign_keys inside an open transaction, so reading it back
        // as still on shows that the script holds one.
        if (page.getSqlValueInt("PRAGMA foreign_keys") != 0)
            page.buffer().finalizeX2("error: the table " + table +
                                     " cannot be rebuilt inside a transaction the script opened");
    }
    CommandTransaction transaction(page, kRebuildTransaction);
    auto [name, sql] = storedTable(page, table);
    std::string lost = featuresLostByRebuild(sql);
    if (!lost.empty())
        page.buffer().finalizeX2("error: the table " + name + " has what a rebuild cannot keep (" + lost +
                                 "); change it with SQL statements");
    SqliteTableDefinition definition = readDefinition(page, name, sql);
    // Dropping the table drops its indexes and triggers, so their CREATE texts are kept; automatic
    // indexes have NULL sql and come back through the definition. ORDER BY type makes the indexes
    // before the triggers.
    std::vector<std::string> dependents = readFirstColumn(*page.getSql(
        "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') AND sql IS NOT "
        "NULL ORDER BY type, rowid",
        {name}));
    // Taken before change runs, so the copy names only the old columns; a column that the change
    // adds gets its default in every copied row.
    std::string columns = quotedColumns(definition);
    change(definition);
    // Dropping the table forgets the highest number it ever gave out; copying the rows only restores the
    // highest number still in use, so numbers of deleted rows would come again.
    std::string sequence;
    if (definition.autoincrement)
        sequence = page.getSqlValueStr("SELECT seq FROM sqlite_sequence WHERE name = ?", {name});

    std::string newTable = quoteSqliteIdentifier("tessix_rebuild_" + name);
    page.ExecSql(createTableStatement("tessix_rebuild_" + name, definition));
    page.ExecSql("INSERT INTO " + newTable + " (" + columns + ") SELECT " + columns + " FROM " +
                 quoteSqliteIdentifier(name));
    page.ExecSql("DROP TABLE " + quoteSqliteIdentifier(name));
    // The views and triggers that name the table must not be rewritten for, or checked against, the
    // table that only has the new one's name for the moment.
    page.ExecSql("PRAGMA legacy_alter_table = ON");
    page.ExecSql("ALTER TABLE " + newTable + " RENAME TO " + quoteSqliteIdentifier(name));
    page.ExecSql("PRAGMA legacy_alter_table = OFF");
    // max keeps the larger of the counter the copy left and the old one: with an old seq of 50 and
    // rows up to 40 remaining, the insert leaves 40 and this sets 50 again.
    if (!sequence.empty())
        page.ExecSql("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?", {sequence, name});
    for (const std::string& statement : dependents)
        page.ExecSql(statement);
    // The rows were copied with foreign keys off, so violations are checked once here, and only
    // when foreign keys were on to begin with.
    if (foreignKeys)
        checkForeignKeys(page);
    transaction.commit();
}

} // namespace tessix

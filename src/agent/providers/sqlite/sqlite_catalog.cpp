#include "agent/providers/sqlite/sqlite_catalog.h"

#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/sqlite/sqlite_connection.h"
#include "agent/providers/sqlite/sqlite_script_table.h"
#include "agent/providers/sqlite/sqlite_types.h"
#include "agent/scan_rows.h"
#include "agent/shared_routines.h"
#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"
#include "util/strings.h"

#include <algorithm>
#include <optional>

namespace tessix {

namespace {

// Without the escape, LIKE's "_" would match any character and hide names such as "sqliteX". LIKE
// ignores ASCII letter case, so "SQLITE_x" is hidden too.
const std::string kUserObjects = "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";

struct ColumnFacts {
    std::string name;
    DeclaredType type;
    bool notNull = false;
    std::optional<std::string> defaultText;
    // 0 for columns outside the key.
    int primaryKeyOrder = 0;
};

struct TableFacts {
    std::vector<ColumnFacts> columns;
    std::vector<std::string> primaryKey; // in key order
    bool rowidAlias = false;             // a single INTEGER PRIMARY KEY column: the row id, an identity
};

std::vector<std::string> firstColumnTexts(Page& page, const std::string& sql,
                                          const std::vector<std::string>& parameters = {}) {
    return readFirstColumn(*page.getSql(sql, parameters));
}

// Runs its queries again on every call. getDbObjects therefore queries each table twice: once for
// its key and once for its fields.
TableFacts tableFacts(Page& page, const std::string& table) {
    // Hidden columns of virtual tables (hidden = 1) are not part of the table's layout.
    auto reader = page.getSql("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?) "
                              "WHERE hidden <> 1 ORDER BY cid",
                              {table});
    TableFacts facts;
    std::vector<CellValue> cells;
    std::vector<std::pair<int, std::string>> keyColumns;
    while (reader->nextRow()) {
        reader->readRow(cells);
        ColumnFacts column;
        column.name = cells[0].text;
        column.type = parseDeclaredType(cells[1].text);
        column.notNull = cells[2].text == "1";
        if (!cells[3].isNull)
            column.defaultText = cells[3].text;
        // A pk value that does not parse counts as 0, which means not in the key.
        column.primaryKeyOrder = static_cast<int>(parseInt(cells[4].text).value_or(0));
        if (column.primaryKeyOrder > 0)
            keyColumns.emplace_back(column.primaryKeyOrder, column.name);
        facts.columns.push_back(std::move(column));
    }
    // Sorting by key position makes primaryKey follow the key's declaration. A key declared (b, a)
    // lists b first even when a comes first in the table.
    std::sort(keyColumns.begin(), keyColumns.end());
    for (auto& [order, name] : keyColumns)
        facts.primaryKey.push_back(name);
    // The row-id alias needs exactly one key column, declared with lowerBase() "integer" and no
    // arguments, in a table whose CREATE text lacks "without rowid". "INT PRIMARY KEY" or
    // "INTEGER(10)" does not qualify.
    if (facts.primaryKey.size() == 1) {
        for (const ColumnFacts& column : facts.columns) {
            if (column.primaryKeyOrder != 1 || column.type.lowerBase() != "integer" ||
                !column.type.arguments.empty())
                continue;
            std::string sql = page.getSqlValueStr(
                "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table});
            facts.rowidAlias = !contains(toLowerAscii(sql), "without rowid");
        }
    }
    return facts;
}

// A character type with no size gets "(MAX)". A decimal gets precision and scale, with scale 0
// when missing, so DECIMAL(10) gives "(10,0)". Any other type gets nothing.
std::string sizeSuffix(const DeclaredType& type) {
    if (type.isCharacterType())
        return "(" + (type.arguments.empty() ? std::string("MAX") : type.arguments[0]) + ")";
    if (type.isDecimalType() && !type.arguments.empty())
        return "(" + type.arguments[0] + "," + (type.arguments.size() > 1 ? type.arguments[1] : "0") + ")";
    return {};
}

std::vector<std::string> viewNames(Page& page) {
    return firstColumnTexts(page, "SELECT name FROM sqlite_master WHERE type = 'view' AND " + kUserObjects +
                                      " ORDER BY name COLLATE NOCASE");
}

// Writes one CRLF-ended line per column, then a blank line and the key. A decimal's size follows a
// blank ("price DECIMAL (10,2)"), but a character type's size does not ("name VARCHAR(50)").
std::string tableSchemaText(const TableFacts& facts) {
    std::string text;
    for (const ColumnFacts& column : facts.columns) {
        std::string line = column.name;
        if (!column.type.base.empty())
            line += " " + column.type.base;
        if (column.type.isCharacterType())
            line += sizeSuffix(column.type);
        else if (column.type.isDecimalType() && !column.type.arguments.empty())
            line += " " + sizeSuffix(column.type);
        // The row id never holds NULL, whatever the declaration says.
        bool rowId = facts.rowidAlias && column.primaryKeyOrder == 1;
        if (rowId)
            line += " IDENTITY";
        line += column.notNull || rowId ? " NOT NULL" : " NULL";
        if (column.defaultText)
            line += " DEFAULT " + *column.defaultText;
        text += line + "\r\n";
    }
    if (!facts.primaryKey.empty())
        text += "\r\nPRIMARY KEY: " + join(facts.primaryKey, ",") + "\r\n";
    return text;
}

void writeObjectBlock(ReplyBuffer& buffer, const std::string& name, const std::string& type,
                      const std::string& text) {
    // Each object block has a line of 60 "+", a header with an empty OWNER, a line of 60 "=", the
    // text, and two blank lines.
    buffer.writeX(std::string(60, '+') + "\r\nOBJECT: " + name + " TYPE: " + type + " OWNER: \r\n" +
                  std::string(60, '=') + "\r\n" + text + "\r\n\r\n");
}

// The CREATE text with the object's name put in brackets. "CREATE UNIQUE INDEX" has the name one word
// later than the other CREATE statements, so its text is left as stored rather than corrupted.
std::string objectText(const std::string& name, const std::string& sql) {
    std::string text = escapeErrorWords(sql);
    // The test runs on the trimmed, lower-cased text, so leading blanks or upper case still match.
    if (startsWith(toLowerAscii(trim(text)), "create unique index"))
        return text;
    return fixObjectName(addBrackets(name), text);
}

// The stored CREATE text of an object, found by its name without brackets, also when an owner is given.
std::optional<std::string> storedSql(Page& page, const std::string& objectName) {
    // Brackets are stripped first, then the whole name is tried, then the part after the last dot.
    // "[main].[v1]" tries "main.v1" and then "v1". With no dot, rfind gives npos, npos + 1 wraps
    // to 0, and the whole name is tried twice.
    std::string name = replaceAll(replaceAll(objectName, "[", ""), "]", "");
    for (const std::string& candidate : {name, name.substr(name.rfind('.') + 1)}) {
        auto reader =
            page.getSql("SELECT name, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE AND sql IS NOT "
                        "NULL",
                        {candidate});
        std::vector<CellValue> cells;
        if (reader->nextRow()) {
            reader->readRow(cells);
            return objectText(cells[0].text, cells[1].text);
        }
    }
    return std::nullopt;
}

} // namespace

void SqliteCatalog::getDatabases(Page& page) const {
    // The single row is the open file's database name, taken from the file's stem.
    page.buffer().writeX(sectionAfterBlankLine("table1"));
    page.buffer().writeX(htmlTdTable({{"name", "nvarchar", "128"}},
                                     {{{false, CellKind::Default, page.connection().databaseName()}}}));
}

void SqliteCatalog::getDbObjects(Page& page) const {
    ReplyBuffer& buffer = page.buffer();
    buffer.writeX("[objects]\r\n");
    // Objects are ordered tables, views, triggers, then indexes. Indexes appear only when they
    // have stored CREATE text, and SQLite keeps none for the indexes it creates itself for UNIQUE
    // and PRIMARY KEY constraints.
    auto reader =
        page.getSql("SELECT CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'index' THEN 'IX' "
                    "ELSE 'TR' END, name FROM sqlite_master WHERE (type IN ('table', 'view', 'trigger') OR "
                    "(type = 'index' AND sql IS NOT NULL)) AND " +
                    kUserObjects +
                    " ORDER BY CASE type WHEN 'table' THEN 1 WHEN 'view' THEN 2 WHEN 'trigger' THEN 4 ELSE 5 "
                    "END, name COLLATE NOCASE");
    std::vector<CellValue> cells;
    while (reader->nextRow()) {
        reader->readRow(cells);
        buffer.writeX(cells[0].text + "," + cells[1].text + "\r\n");
    }

    // The key and field sections list the tables that the alterations member reports, not the rows
    // read above.
    std::vector<std::string> tables = m_alterations.userTables(page);
    buffer.writeX("\r\n[primary_keys]\r\n");
    for (const std::string& table : tables)
        buffer.writeX(table + ":" + join(tableFacts(page, table).primaryKey, ",") + "\r\n");

    buffer.writeX("\r\n[table_fields]\r\n");
    // Views get field lines but no primary_keys line.
    std::vector<std::string> tablesAndViews = tables;
    for (const std::string& view : viewNames(page))
        tablesAndViews.push_back(view);
    for (const std::string& table : tablesAndViews) {
        for (const ColumnFacts& column : tableFacts(page, table).columns)
            buffer.writeX(table + "#" + column.name + "#" + column.type.base + sizeSuffix(column.type) +
                          "\r\n");
    }

    // A file is a database of its own: the list holds the open one, so the desktop's box names it.
    buffer.writeX("\r\n[databases]\r\n" + page.connection().databaseName() + "\r\n");
}

void SqliteCatalog::getDbSchema(Page& page) const {
    for (const std::string& table : m_alterations.userTables(page))
        writeObjectBlock(page.buffer(), table, "Table", tableSchemaText(tableFacts(page, table)));

    // After the tables, views come first. The rest sort by their type label, so "IX" (indexes)
    // comes before "TR" (triggers), then by name.
    auto reader = page.getSql(
        "SELECT CASE type WHEN 'view' THEN 'View' WHEN 'index' THEN 'IX' ELSE 'TR' END, name, "
        "sql FROM sqlite_master WHERE type IN ('view', 'index', 'trigger') AND sql IS NOT NULL "
        "AND " +
        kUserObjects + " ORDER BY CASE type WHEN 'view' THEN 1 ELSE 2 END, 1, name COLLATE NOCASE");
    std::vector<CellValue> cells;
    while (reader->nextRow()) {
        reader->readRow(cells);
        writeObjectBlock(page.buffer(), cells[1].text, cells[0].text,
                         objectText(cells[1].text, cells[2].text));
    }
}

void SqliteCatalog::getObjectText(Page& page, const std::string& objectName) const {
    // The placeholder text is sent when no stored CREATE text matches either candidate name.
    std::string text = storedSql(page, objectName).value_or("error retrieving text");
    page.buffer().writeX(sectionAfterBlankLine("[ObjectText]") + text);
}

void SqliteCatalog::getTableSchema(Page& page, const std::string& objectName) const {
    std::string name = stripObject(objectName);
    TableFacts facts = tableFacts(page, name);
    if (facts.columns.empty())
        page.buffer().finalizeX2(
            statementErrorReply("The object '" + name + "' does not exist in database '" +
                                    page.connection().databaseName() + "' or is invalid for this operation.",
                                "SELECT * FROM pragma_table_xinfo('" + name + "')"));
    std::vector<std::vector<CellValue>> rows;
    for (const ColumnFacts& column : facts.columns) {
        std::string typeName = reportedTypeName(column.type);
        auto text = [](std::string value) { return CellValue{false, CellKind::Default, std::move(value)}; };
        bool decimal = column.type.isDecimalType();
        // Each row has ten cells in header order. Computed is always "no". Prec and Scale are
        // filled only for decimals. Nullable is the opposite of notNull. Collation is NULL.
        rows.push_back(
            {text(column.name), text(column.type.base), text("no"), text(reportedSize(column.type, typeName)),
             text(decimal && !column.type.arguments.empty() ? column.type.arguments[0] : ""),
             text(decimal && column.type.arguments.size() > 1 ? column.type.arguments[1] : ""),
             text(column.notNull ? "no" : "yes"), text("(n/a)"), text("(n/a)"), CellValue{true, {}, {}}});
    }
    page.buffer().writeX(sectionAfterBlankLine("table1"));
    page.buffer().writeX(htmlTdTable({{"Column_name", "nvarchar", "128"},
                                      {"Type", "nvarchar", "128"},
                                      {"Computed", "varchar", "35"},
                                      {"Length", "int", "4"},
                                      {"Prec", "char", "5"},
                                      {"Scale", "char", "5"},
                                      {"Nullable", "varchar", "35"},
                                      {"TrimTrailingBlanks", "varchar", "35"},
                                      {"FixedLenNullInSource", "varchar", "35"},
                                      {"Collation", "nvarchar", "128"}},
                                     rows));
}

void SqliteCatalog::getTableSchema2(Page& page, const std::string& tableName) const {
    TableFacts facts = tableFacts(page, tableName);
    std::vector<std::string> items;
    for (const ColumnFacts& column : facts.columns) {
        // Each item reads name:type, then an optional size, then :REQ, :IDENT, :PK and :DEF=...,
        // and items are tab-separated. A character type with no size gives ":MAX".
        std::string item = column.name + ":" + reportedTypeName(column.type);
        if (column.type.isCharacterType())
            item += ":" + (column.type.arguments.empty() ? std::string("MAX") : column.type.arguments[0]);
        else if (column.type.isDecimalType() && !column.type.arguments.empty())
            item += ":" + column.type.arguments[0] + ":" +
                    (column.type.arguments.size() > 1 ? column.type.arguments[1] : "0");
        if (column.notNull)
            item += ":REQ";
        // Unlike tableSchemaText, the row id gets no :REQ here unless it was declared NOT NULL.
        if (facts.rowidAlias && column.primaryKeyOrder == 1)
            item += ":IDENT";
        if (column.primaryKeyOrder > 0)
            item += ":PK";
        // Colons in the default become "[colon]", so the default cannot be read as an extra field.
        if (column.defaultText)
            item += ":DEF=" + replaceAll(*column.defaultText, ":", "[colon]");
        items.push_back(item);
    }
    page.buffer().writeX(sectionAfterBlankLine("table1") + trim(join(items, "\t")) + "\r\n");
}

bool SqliteCatalog::runCommand(Page& page, const std::string& word,
                               const std::vector<std::string>& parameters) const {
    // Returns true only for the two words handled here, "script_table" and "scan_rows"; any other
    // word returns false.
    if (word == "script_table") {
        scriptSqliteTable(page, parameters);
        return true;
    }
    if (word != "scan_rows")
        return false;
    // scan_rows counts the rows of each user table, with the table name in double quotes.
    writeScanRows(page, m_alterations.userTables(page), [](const std::string& table) {
        return "SELECT count(*) FROM " + quoteSqliteIdentifier(table);
    });
    return true;
}

} // namespace tessix

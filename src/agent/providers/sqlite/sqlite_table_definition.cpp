/*
 * Builds and inspects SQLite CREATE TABLE texts for table rebuilds. createTableStatement writes a
 * statement from a SqliteTableDefinition, quoting every name. featuresLostByRebuild and
 * declaresAutoincrement scan an existing statement with regular expressions. They first pass it
 * through withoutQuotedParts, so words inside literals or quoted names are not taken for keywords.
 * sqliteDefaultText rewrites getdate() in a default as CURRENT_TIMESTAMP.
 */
#include "agent/providers/sqlite/sqlite_table_definition.h"

#include "agent/providers/sqlite/sqlite_connection.h"
#include "util/strings.h"

#include <regex>

namespace tessix {

namespace {

std::string quotedList(const std::vector<std::string>& names) {
    std::vector<std::string> quoted;
    for (const std::string& name : names)
        quoted.push_back(quoteSqliteIdentifier(name));
    return join(quoted, ", ");
}

// The text with its string literals and quoted names emptied, so that only keywords are left to find.
std::string withoutQuotedParts(std::string_view sql) {
    // The alternatives cover '...' and "..." with their quotes doubled inside, as well as [...]
    // and `...`. Each match becomes a single underscore, so a column named "check" is not counted
    // as a CHECK.
    static const std::regex quoted(R"('(?:[^']|'')*'|"(?:[^"]|"")*"|\[[^\]]*\]|`(?:[^`]|``)*`)");
    return std::regex_replace(std::string(sql), quoted, "_");
}

bool containsWord(const std::string& text, const char* pattern) {
    // The pattern is compiled again on each call and matched ignoring case.
    return std::regex_search(text, std::regex(pattern, std::regex::icase));
}

} // namespace

// Returns the first column whose name matches ignoring case, or null when none does.
SqliteColumnDefinition* SqliteTableDefinition::column(std::string_view name) {
    for (SqliteColumnDefinition& column : columns)
        if (equalsIgnoreCase(column.name, name))
            return &column;
    return nullptr;
}

std::string createTableStatement(std::string_view table, const SqliteTableDefinition& definition) {
    // AUTOINCREMENT can only be written on the column itself. A single-column autoincrement key
    // therefore goes inline, and the table-level PRIMARY KEY clause is left out. Without
    // autoincrement, even a one-column key goes to the table clause.
    bool keyOnColumn = definition.autoincrement && definition.primaryKey.size() == 1;
    std::vector<std::string> parts;
    for (const SqliteColumnDefinition& column : definition.columns) {
        std::string part = quoteSqliteIdentifier(column.name);
        if (!column.type.empty())
            part += " " + column.type;
        if (keyOnColumn && equalsIgnoreCase(column.name, definition.primaryKey[0]))
            part += " PRIMARY KEY AUTOINCREMENT";
        if (column.notNull)
            part += " NOT NULL";
        if (column.defaultText)
            part += " DEFAULT " + *column.defaultText;
        parts.push_back(part);
    }
    if (!definition.primaryKey.empty() && !keyOnColumn)
        parts.push_back("PRIMARY KEY (" + quotedList(definition.primaryKey) + ")");
    for (const std::vector<std::string>& unique : definition.uniques)
        parts.push_back("UNIQUE (" + quotedList(unique) + ")");
    for (const SqliteForeignKey& key : definition.foreignKeys) {
        std::string part = "FOREIGN KEY (" + quotedList(key.columns) + ") REFERENCES " +
                           quoteSqliteIdentifier(key.referencedTable);
        if (!key.referencedColumns.empty())
            part += " (" + quotedList(key.referencedColumns) + ")";
        // NO ACTION is the default, so it is left out. Other actions are written as stored,
        // unquoted.
        if (!key.onUpdate.empty() && key.onUpdate != "NO ACTION")
            part += " ON UPDATE " + key.onUpdate;
        if (!key.onDelete.empty() && key.onDelete != "NO ACTION")
            part += " ON DELETE " + key.onDelete;
        parts.push_back(part);
    }
    // Example: table t with columns id INTEGER and name TEXT and key (id), without autoincrement,
    // gives CREATE TABLE "t" ( with one part per line, each indented by two blanks, "id" INTEGER,
    // "name" TEXT, PRIMARY KEY ("id"), then ")".
    return "CREATE TABLE " + quoteSqliteIdentifier(table) + " (\n  " + join(parts, ",\n  ") + "\n)";
}

std::string featuresLostByRebuild(std::string_view createTableSql) {
    std::string text = withoutQuotedParts(createTableSql);
    std::vector<std::string> lost;
    if (containsWord(text, R"(\bcheck\b)"))
        lost.push_back("CHECK");
    if (containsWord(text, R"(\bcollate\b)"))
        lost.push_back("COLLATE");
    if (containsWord(text, R"(\bdeferrable\b)"))
        lost.push_back("DEFERRABLE");
    if (containsWord(text, R"(\bon\s+conflict\b)"))
        lost.push_back("ON CONFLICT");
    // Text after the last closing parenthesis holds table options such as WITHOUT ROWID. The
    // rebuilt statement never writes these, so they are reported word for word.
    std::size_t close = text.rfind(')');
    if (close != std::string::npos && !trim(text.substr(close + 1)).empty())
        lost.push_back(trim(text.substr(close + 1)));
    // An empty string means nothing would be lost.
    return join(lost, ", ");
}

bool declaresAutoincrement(std::string_view createTableSql) {
    return containsWord(withoutQuotedParts(createTableSql), R"(\bautoincrement\b)");
}

std::string sqliteDefaultText(std::string_view text) {
    // Example: "GetDate ( )" in any case becomes CURRENT_TIMESTAMP, while the word boundary keeps
    // "xgetdate()" unchanged.
    static const std::regex getdate(R"(\bgetdate\s*\(\s*\))", std::regex::icase);
    return std::regex_replace(std::string(text), getdate, "CURRENT_TIMESTAMP");
}

} // namespace tessix

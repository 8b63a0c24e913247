/*
 * Builds the SQL and agent command texts of the table editor, and the questions shown before they
 * run. Plain SQL goes through quoted or quoteSqlIdentifier. Agent commands go through command,
 * which trims each parameter, rejects the characters that would split it, and joins the parameters
 * with "|". newColumnLines produces definitions that each end in kLineEnd. createTableScript and
 * addColumnsScript expect exactly that ending, and cut it off the last line or off every line.
 * Validation happens before any text is built, and a failure throws Error with the user's message.
 */
#include "workspace/table_editor/table_scripts.h"

#include "project/schema_names.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/utf8.h"

#include <set>

namespace tessix {

namespace {

// Every definition from newColumnLines ends with this separator. joinedLines and the SQLite branch
// of addColumnsScript strip exactly this many characters.
constexpr std::string_view kLineEnd = ",\r\n";

// An agent command's parameter: "|" would start the next parameter and a line break or the statement marker
// the next statement, and no quoting exists for either.
std::string commandParameter(std::string_view text) {
    const std::string parameter = trim(text);
    if (parameter.find_first_of("|\r\n") != std::string::npos || contains(parameter, kNewCommandMarker))
        throw Error("A table change cannot send \"|\", a line break or \"" + std::string(kNewCommandMarker) +
                    "\" in a name or default: " + parameter);
    return parameter;
}

// For example, command("rename_column", {"t", "a", "b"}) gives "tessix rename_column t|a|b". Each
// parameter is checked before joining, so one bad parameter throws and no command is returned.
std::string command(std::string_view name, const std::vector<std::string_view>& parameters) {
    std::vector<std::string> checked;
    for (std::string_view parameter : parameters)
        checked.push_back(commandParameter(parameter));
    return "tessix " + std::string(name) + " " + join(checked, "|");
}

std::string quoted(std::string_view name) {
    return quoteSqlIdentifier(stripBrackets(name));
}

// The check runs on the name as typed, brackets included. Only the returned name has its brackets
// removed.
std::string validFieldName(std::string_view name, const std::string& message) {
    if (!isValidObjectName(name))
        throw Error(message);
    return stripBrackets(name);
}

// The definitions joined, the separator after the last one left out.
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text.substr(0, text.size() - kLineEnd.size());
}

// Every bracket in the script is removed, including any inside a default text.
std::string withoutBrackets(std::string text) {
    std::erase(text, '[');
    std::erase(text, ']');
    return text;
}

} // namespace

NewColumnLines newColumnLines(const std::vector<NewColumn>& rows, std::string_view table) {
    NewColumnLines result;
    std::set<std::string> seen;
    const std::string tableName = stripBrackets(table);
    for (const NewColumn& row : rows) {
        // Brackets are removed before the empty check, so a row whose name is only "[]" is skipped
        // without a message.
        const std::string name = stripBrackets(row.name);
        if (name.empty())
            continue;
        // Validity is checked before duplicates, so an invalid name throws even when it repeats an
        // earlier one.
        if (!isValidObjectName(name))
            throw Error("Invalid field name: " + name);
        // Comparison is on the lowercase form: after "ID", a row named "id" is skipped with a
        // message and the first definition stays.
        if (!seen.insert(toLowerUtf8(name)).second) {
            result.skipped.push_back("Field " + name + " is referenced more than once");
            continue;
        }
        const std::string type = trim(row.type);
        std::string line = quoteSqlIdentifier(name) + " " + type;
        // The ternary binds after "||". A type containing "identity" is therefore "not null" even
        // when allowNulls is set.
        line += !row.allowNulls || containsIgnoreCase(type, "identity") ? " not null " : " null ";
        if (!row.defaultText.empty())
            line += " constraint " +
                    quoteSqlIdentifier(replaceAll("DF_" + tableName + "_" + name, " ", "_")) + " default " +
                    row.defaultText;
        result.lines.push_back(line + std::string(kLineEnd));
    }
    return result;
}

std::string createTableScript(std::string_view table, const std::vector<std::string>& lines,
                              const ScriptTarget& target) {
    if (lines.empty())
        throw Error("No changes detected");
    if (stripBrackets(table).empty())
        throw Error("Please enter a name for the new table");
    // Only SQL Server gets the owner prefix. The SQLite target creates the table under its bare
    // quoted name.
    const std::string owner = target.dialect == SqlDialect::SqlServer ? "dbo." : "";
    // With lines "[id] int not null ,\r\n" and "[n] int null ,\r\n", the body reads "[id] int not
    // null ,\r\n[n] int null \r\n": the separator is kept between lines and dropped after the last
    // one.
    const std::string script =
        "create table " + owner + quoted(table) + " (\r\n" + joinedLines(lines) + "\r\n)";
    return target.bracketless ? withoutBrackets(script) : script;
}

std::string addColumnsScript(std::string_view table, const std::vector<std::string>& lines,
                             const ScriptTarget& target) {
    if (lines.empty())
        throw Error("No changes detected");
    const std::string head = "alter table " + quoted(table) + " add ";
    if (target.dialect == SqlDialect::Sqlite) {
        // A SQLite file adds one column per statement.
        std::vector<std::string> statements;
        for (const std::string& line : lines)
            statements.push_back(head + line.substr(0, line.size() - kLineEnd.size()));
        return join(statements, "\r\n" + std::string(kNewCommandMarker) + "\r\n");
    }
    const std::string script = head + "\r\n" + joinedLines(lines) + "\r\n";
    return target.bracketless ? withoutBrackets(script) : script;
}

std::string columnDefinition(std::string_view type, bool identity, bool allowNulls) {
    const std::string typeText = trim(type);
    if (typeText.empty())
        throw Error("Please enter the field type");
    // An existing identity column's type already reads "int identity": the tick does not add a second one.
    const bool addIdentity = identity && !containsIgnoreCase(typeText, "identity");
    return typeText + (addIdentity ? " identity" : "") + (allowNulls ? " null" : " not null");
}

std::string createFieldScript(std::string_view table, std::string_view name, std::string_view type,
                              bool identity, bool allowNulls) {
    const std::string field = validFieldName(name, "Invalid field name");
    return "alter table " + quoted(table) + " Add " + quoteSqlIdentifier(field) + " " +
           columnDefinition(type, identity, allowNulls);
}

std::string renameColumnScript(std::string_view table, std::string_view column, std::string_view newName) {
    const std::string field = validFieldName(newName, "Invalid field name");
    // The table and old column name go unbracketed. The new name is the validated one, and command
    // rejects "|" or line breaks in any of the three.
    return command("rename_column", {stripBrackets(table), stripBrackets(column), field});
}

std::string changeColumnTypeScript(std::string_view table, std::string_view column, std::string_view type,
                                   bool identity, bool allowNulls) {
    const std::string definition = columnDefinition(type, identity, allowNulls);
    // The whole definition, such as "int identity not null", travels as the third parameter, so a
    // "|" typed into the type is rejected by command.
    return command("change_column_type", {stripBrackets(table), stripBrackets(column), definition});
}

std::string setDefaultScript(std::string_view table, std::string_view column, std::string_view defaultText) {
    return command("set_default", {stripBrackets(table), stripBrackets(column), defaultText});
}

std::string deleteFieldScript(std::string_view table, std::string_view column, bool hasDefault) {
    const std::string drop = "alter table " + quoted(table) + " drop column " + quoted(column);
    if (!hasDefault)
        return drop;
    // The empty default text makes the agent's set_default drop the column's default constraint.
    // That command runs before the drop, in the same request.
    return setDefaultScript(table, column, {}) + "\r\n" + std::string(kNewCommandMarker) + "\r\n" + drop;
}

std::string convertNullsScript(std::string_view table, std::string_view column, std::string_view value) {
    const std::string field = quoted(column);
    // A blank value becomes the empty string literal ''. Any other value goes into the statement
    // untrimmed and unquoted, so text must be typed with its own quotes.
    const std::string newValue = trim(value).empty() ? std::string("''") : std::string(value);
    return "update " + quoted(table) + " set " + field + "=" + newValue + " where " + field + " is null";
}

std::string renameTableScript(std::string_view current, std::string_view newName) {
    if (!isValidObjectName(newName))
        throw Error("Invalid table name");
    // "[Orders]" against "orders" counts as the same name and throws.
    if (toLowerUtf8(stripBrackets(newName)) == toLowerUtf8(stripBrackets(current)))
        throw Error("Please type a new table name");
    // The current name goes unbracketed, but the new name is only trimmed, so brackets typed
    // around it reach the agent as they are.
    return command("rename_table", {stripBrackets(current), trim(newName)});
}

TableNameOutcome submitTableName(TableNamePurpose purpose, std::string_view typed, std::string_view current,
                                 const std::function<bool(std::string_view)>& isOpen) {
    if (purpose == TableNamePurpose::RenameTable)
        return {.purpose = purpose, .name = trim(typed), .script = renameTableScript(current, typed)};
    if (!isValidObjectName(typed))
        throw Error("Invalid table name");
    const std::string name = stripBrackets(typed);
    // An empty isOpen skips the open-tab check. The check receives the unbracketed name.
    if (isOpen && isOpen(name))
        throw Error("The table name you specified is already open in another tab");
    return {.purpose = purpose, .name = name, .script = {}};
}

std::string createPrimaryKeyQuestion(std::string_view key, std::string_view table) {
    return "Are you sure you want to create primary key \"" + std::string(key) + "\" on table \"" +
           std::string(table) + "\"?";
}

std::string dropPrimaryKeyQuestion(std::string_view key, std::string_view table) {
    return "Are you sure you want to drop the primary key \"" + std::string(key) + "\" for table \"" +
           std::string(table) + "\"";
}

std::string createForeignKeyQuestion(std::string_view table, std::string_view field,
                                     std::string_view referencedTable, std::string_view referencedColumn) {
    return "Are you sure you want to create a foreign key from " + std::string(table) + "." +
           std::string(field) + " -> to -> " + std::string(referencedTable) + "." +
           std::string(referencedColumn) + "\"?";
}

std::string executeScriptQuestion(std::string_view script) {
    return "Execute Sql \r\n" + std::string(script) + "\r\n?";
}

} // namespace tessix

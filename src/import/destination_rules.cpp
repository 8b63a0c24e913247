/*
 * Interprets the destination text of the import. destinationTableName cuts a table name out of a
 * plain name or a select. destinationSchemaQuery turns the text into a statement that returns no
 * rows, and refuses texts that could change data or that are more than a plain select. The
 * remaining functions build the row-count statement, strip AutoRowId from a schema line and word
 * the window's messages. The plain-select check is a small scanner: readNamePart, readName and
 * isPlainColumnItem each advance a shared position and report whether a name was read there.
 */
#include "import/destination_rules.h"

#include "import/sql_names.h"
#include "project/schema_names.h"
#include "util/strings.h"

#include <cctype>

namespace tessix {

namespace {

// Letters, digits, "_" and the bytes of characters beyond ASCII, which names may hold ("prénom").
bool isWordChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so such characters never end a
    // word.
    return std::isalnum(byte) || c == '_' || byte >= 0x80;
}

// The word stands in the text on its own, not as part of a longer name ("order_updates" holds no "update").
bool containsWord(std::string_view text, std::string_view word) {
    // Only the text is lowered, so the word must be passed in lower case for the match to ignore
    // case.
    const std::string lower = toLowerAscii(text);
    // The search restarts one past each hit. In "updated update" the first hit is followed by "d"
    // and fails, and the second matches.
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
        const bool before = at > 0 && isWordChar(lower[at - 1]);
        const bool after = at + word.size() < lower.size() && isWordChar(lower[at + word.size()]);
        if (!before && !after)
            return true;
    }
    return false;
}

// Reads blanks, then one name part: a plain identifier or a bracketed one without "]" inside.
bool readNamePart(std::string_view text, size_t& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size() && text[pos] == '[') {
        const size_t close = text.find(']', pos + 1);
        // An unclosed bracket or empty "[]" is not a name.
        if (close == std::string_view::npos || close == pos + 1)
            return false;
        pos = close + 1;
        return true;
    }
    const size_t start = pos;
    while (pos < text.size() && isWordChar(text[pos]))
        ++pos;
    // A plain part must not start with a digit, so "1abc" is refused.
    return pos > start && !std::isdigit(static_cast<unsigned char>(text[start]));
}

// Reads a dotted name ("t", "dbo.t", "[my table]"), or "*" / "t.*" where stars are allowed.
bool readName(std::string_view text, size_t& pos, bool starAllowed) {
    while (true) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        // A star ends the name. In "*.t" the leftover ".t" makes the caller's end check fail.
        if (starAllowed && pos < text.size() && text[pos] == '*') {
            ++pos;
            return true;
        }
        if (!readNamePart(text, pos))
            return false;
        if (pos >= text.size() || text[pos] != '.')
            return true;
        ++pos;
    }
}

bool atEnd(std::string_view text, size_t pos) {
    return trimView(text.substr(pos)).empty();
}

// One item of a select list: a column or "*", optionally followed by an alias ("as" optional).
bool isPlainColumnItem(std::string_view item) {
    size_t pos = 0;
    if (!readName(item, pos, true))
        return false;
    if (atEnd(item, pos))
        return true;
    std::string_view rest = trimView(item.substr(pos));
    // "as" is dropped only when something follows it. "x y" and "x as y" both pass, while "x + y"
    // fails because "+" is no name part.
    if (rest.size() > 3 && equalsIgnoreCase(rest.substr(0, 3), "as "))
        rest = rest.substr(3);
    size_t aliasPos = 0;
    return readNamePart(rest, aliasPos) && atEnd(rest, aliasPos);
}

// "select" + plain column items + " from " + one table name, and nothing else.
bool isPlainSelect(std::string_view text) {
    constexpr size_t kSelectLength = 7; // "select "
    // A second " from " is refused. With no " from ", or one before position 7 as in "select from
    // t", the text is refused too.
    const size_t from = findIgnoreCase(text, " from ");
    if (from == std::string::npos || from < kSelectLength ||
        findIgnoreCase(text.substr(from + 1), " from ") != std::string::npos)
        return false;
    // In "select a, b from t", from is 11, so the columns are "a, b" and the table is "t". A call
    // such as "count(a)" fails because "(" is no name character.
    const std::string_view columns = text.substr(kSelectLength, from - kSelectLength);
    for (std::string_view item : splitView(columns, ","))
        if (!isPlainColumnItem(trimView(item)))
            return false;
    const std::string_view table = text.substr(from + 6);
    size_t pos = 0;
    return readName(table, pos, false) && atEnd(table, pos);
}

DestinationQuery refusal(std::string message) {
    return {{}, std::move(message)};
}

} // namespace

std::string destinationTableName(std::string_view text) {
    std::string_view name = text;
    if (const size_t from = findIgnoreCase(name, " from "); from != std::string::npos)
        name = name.substr(from + 6);
    if (const size_t where = findIgnoreCase(name, " where "); where != std::string::npos)
        name = name.substr(0, where);
    return stripBrackets(name);
}

std::string destinationName(std::string_view text) {
    return quoteSqlIdentifier(destinationTableName(text));
}

DestinationQuery destinationSchemaQuery(std::string_view text, SqlDialect dialect) {
    const std::string_view trimmed = trimView(text);
    // The check is word-bounded, so a column such as "updated_at" does not trigger it.
    for (std::string_view word : {"delete", "insert", "update"})
        if (containsWord(trimmed, word))
            return refusal("illegal expression");
    // A text without the word "select" counts as a table name: "orders" becomes "select * from " +
    // the quoted name + " where 1=2".
    if (!containsWord(trimmed, "select"))
        return {"select * from " + quoteIdentifier(destinationTableName(trimmed), dialect) + " where 1=2",
                {}};
    if (findIgnoreCase(trimmed, " where ") != std::string::npos)
        return refusal("no \"where\" is needed. \"where 1=2\" is assumed");
    if (trimmed.size() < 7 || !equalsIgnoreCase(trimmed.substr(0, 7), "select "))
        return refusal("expression must start with \"select \", or just the table name");
    if (!isPlainSelect(trimmed))
        return refusal(
            "only a plain \"select column, ... from table\" can read the destination schema: no \";\", "
            "comments, expressions or further clauses");
    // " where 1=2" is appended so that only the schema comes back, with no rows.
    return {std::string(trimmed) + " where 1=2", {}};
}

std::string destinationRowCountStatement(std::string_view tableName, SqlDialect dialect) {
    return "select Count(*) count1 from " + quoteIdentifier(tableName, dialect);
}

DestinationSchema destinationSchemaOfLine(std::string_view schemaLine) {
    DestinationSchema result;
    std::vector<std::string> items;
    // Blank items are dropped and the rest trimmed.
    for (std::string_view item : splitView(schemaLine, "\t"))
        if (!trimView(item).empty())
            items.emplace_back(trimView(item));
    std::string schema = join(items, ",");
    if (!contains(schema, "AutoRowId"))
        result.notices.push_back("Notice: AutoRowId not found");
    // Example: "AutoRowId:int\tName:nvarchar:50" joins to "AutoRowId:int,Name:nvarchar:50" and
    // loses "AutoRowId:int,". A lone "AutoRowId:int" becomes empty. A differently typed
    // "AutoRowId:bigint" stays and raises the second notice.
    schema = replaceAll(schema, "AutoRowId:int,", "");
    schema = replaceAll(schema, ",AutoRowId:int", "");
    if (schema == "AutoRowId:int")
        schema.clear();
    if (contains(schema, "AutoRowId"))
        result.notices.push_back("Notice: AutoRowId could not be deleted from schema");
    result.schema = std::move(schema);
    return result;
}

std::string tableNotFoundMessage(std::string_view name, bool askedByUser) {
    std::string message = "Table " + std::string(name) + " not found";
    if (askedByUser)
        message += "\r\n(refresh schema to retrieve new tables)";
    return message;
}

std::string rowCountText(std::int64_t count) {
    // 1234567 becomes "rows: 1,234,567".
    return "rows: " + groupThousands(count);
}

std::string noPrimaryKeyMessage(std::string_view name) {
    return "No primary key found in destination table: " + std::string(name);
}

} // namespace tessix

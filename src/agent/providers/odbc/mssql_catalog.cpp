/*
 * Answers the SQL Server catalog modes by running the statements of mssql_statements and writing
 * their rows into the page's reply buffer. Output takes three forms: bracketed sections, object
 * blocks framed by "+" and "=" lines, or HTML result sets. The same kColumns rows are turned into
 * two formats: a schema line per column for getDbSchema, and colon-separated items for
 * getTableSchema2. View and routine definitions come from the information views when short and
 * from sp_helptext when long; spHelpText is also used by the object-text and other-object paths.
 * runCommand returns false for words it does not handle.
 */
#include "agent/providers/odbc/mssql_catalog.h"

#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/odbc/mssql_script_table.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "agent/scan_rows.h"
#include "agent/shared_routines.h"
#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <algorithm>
#include <optional>

namespace tessix {

namespace {

// Limit, in UTF-16 units as serverLength counts them, above which a definition taken from the
// information views is read again through sp_helptext.
constexpr std::size_t kLongDefinition = 3500;

// Runs a statement with its parameters and collects all of its rows.
std::vector<NamedRow> rowsOf(Page& page, std::string_view sql,
                             const std::vector<std::string>& parameters = {}) {
    auto reader = page.getSql(std::string(sql), parameters);
    return readAllRows(*reader);
}

bool isCharacterType(const std::string& type) {
    return type == "nvarchar" || type == "varchar" || type == "nchar" || type == "char";
}

bool isDecimalType(const std::string& type) {
    return type == "decimal" || type == "numeric";
}

// The catalog reports -1 as the size of a (MAX) column, so "-1" prints as "MAX" and any other size
// prints unchanged.
std::string sizeText(const std::string& size) {
    return size == "-1" ? "MAX" : size;
}

// The "sp_pkeys" column names of a table, in key order.
std::vector<std::string> primaryKeyColumns(Page& page, const std::string& table) {
    std::vector<std::string> columns;
    for (const NamedRow& row : rowsOf(page, mssql::kPrimaryKeys, {table}))
        columns.push_back(row.text("column_name"));
    return columns;
}

// Frames one object as: a line of 60 "+", the OBJECT/TYPE/OWNER header, a line of 60 "=", the
// text, and a blank line. All line ends are CRLF.
void writeObjectBlock(ReplyBuffer& buffer, const std::string& name, const std::string& type,
                      const std::string& owner, const std::string& text) {
    buffer.writeX(std::string(60, '+') + "\r\nOBJECT: " + name + " TYPE: " + type + " OWNER: " + owner +
                  "\r\n" + std::string(60, '=') + "\r\n" + text + "\r\n\r\n");
}

// Builds one line per column in column order, for example "Name nvarchar(50) NULL COLLATE X" or
// "Price decimal (10,2) NOT NULL". A PRIMARY KEY line follows when sp_pkeys lists key columns. The
// table name is passed through stripObject before both lookups.
std::string writeTableSchemaText3(Page& page, const std::string& table,
                                  const std::string& databaseCollation) {
    std::string name = stripObject(table);
    std::string text;
    for (const NamedRow& column : rowsOf(page, mssql::kColumns, {name})) {
        std::string type = column.text("columntype");
        std::string line = column.text("columnname") + " " + type;
        if (isCharacterType(type))
            line += "(" + sizeText(column.text("columnsize")) + ")";
        if (isDecimalType(type))
            line += " (" + column.text("prec") + "," + column.text("scale") + ")";
        if (column.text("is_identity") == "1")
            line += " IDENTITY";
        line += column.text("c_isnullable") == "1" ? " NULL" : " NOT NULL";
        if (column.text("def_text") != "no_def")
            line += " DEFAULT " + column.text("def_text");
        if (isCharacterType(type) || type == "ntext" || type == "text") {
            std::string collation = column.text("collation");
            // A column without a collation of its own takes the database collation passed in,
            // which is itself empty when sp_helpdb gave none.
            line += " COLLATE " + (collation.empty() ? databaseCollation : collation);
        }
        text += line + "\r\n";
    }
    std::string keys = join(primaryKeyColumns(page, name), ",");
    if (!keys.empty())
        text += "\r\nPRIMARY KEY: " + keys + "\r\n";
    return text;
}

// Takes the collation from sp_helpdb's status text. For "A=1, Collation=X, B=2", the slice from
// "Collation=" up to the next ", " is "Collation=X", which becomes "X"; with no ", " after it, the
// slice runs to the end. No row, or no "Collation=", gives an empty string.
std::string databaseCollation(Page& page) {
    auto rows = rowsOf(page, mssql::kHelpDb, {page.connection().databaseName()});
    if (rows.empty())
        return {};
    std::string status = rows.front().text("status");
    std::size_t start = status.find("Collation=");
    if (start == std::string::npos)
        return {};
    std::size_t end = status.find(", ", start);
    return trim(replaceAll(status.substr(start, end == std::string::npos ? std::string::npos : end - start),
                           "Collation=", ""));
}

// A text's length as the server counts it, in UTF-16 units (not in the bytes of its UTF-8 form).
std::size_t serverLength(const std::string& text) {
    return utf8ToUtf16le(text).size() / 2;
}

// A view or routine definition: long ones come from sp_helptext, because the information views cut them.
std::optional<std::string> definitionText(Page& page, const NamedRow& row, const std::string& nameColumn,
                                          const std::string& ownerColumn,
                                          const std::string& definitionColumn) {
    std::string name = row.text(nameColumn);
    if (row.isNull(definitionColumn))
        return std::nullopt;
    std::string definition = row.text(definitionColumn);
    // A long definition is read again with sp_helptext. If that call fails, its nullopt passes
    // through to the caller.
    if (serverLength(definition) > kLongDefinition)
        return spHelpText(page, name);
    // A short definition keeps the text from the information view, which fixObjectName receives
    // together with the owner and the name.
    return fixObjectName(row.text(ownerColumn), name, definition);
}

// Writes one block per routine row. A null definition, or a long one that sp_helptext cannot
// return, prints `fallback` instead.
void writeRoutines(Page& page, std::string_view sql, const std::string& type, const std::string& fallback) {
    for (const NamedRow& row : rowsOf(page, sql)) {
        std::string text = definitionText(page, row, "ROUTINE_NAME", "ROUTINE_SCHEMA", "ROUTINE_DEFINITION")
                               .value_or(fallback);
        writeObjectBlock(page.buffer(), row.text("ROUTINE_NAME"), type, row.text("ROUTINE_SCHEMA"), text);
    }
}

} // namespace

// sp_helptext can return a definition over several rows, so the "Text" values are joined in order.
// A DbError from the call gives nullopt.
std::optional<std::string> spHelpText(Page& page, const std::string& objectName) {
    try {
        auto reader = page.getSqlExc(std::string(mssql::kHelpText), {stripObject(objectName)});
        std::string text;
        for (const NamedRow& row : readAllRows(*reader))
            text += row.text("Text");
        return fixObjectName(objectName, escapeErrorWords(text));
    } catch (const DbError&) {
        return std::nullopt;
    }
}

void MssqlCatalog::getDatabases(Page& page) const {
    page.executeAndOutputResultSetHtml("table1", std::string(mssql::kDatabases));
}

void MssqlCatalog::getDbObjects(Page& page) const {
    ReplyBuffer& buffer = page.buffer();
    // Reply layout, in order: [objects] as "type,name" lines; [primary_keys] as "table:key1,key2"
    // lines, with nothing after the colon for a table without a key; [table_fields] as
    // "table#column#type(size)" lines; then [databases].
    buffer.writeX("[objects]\r\n");
    for (const NamedRow& row : rowsOf(page, mssql::kObjects))
        buffer.writeX(trim(row.text("type")) + "," + row.text("name") + "\r\n");

    // The key lines are gathered first and written in one piece after their header.
    std::string primaryKeys;
    for (const std::string& table : m_alterations.userTables(page))
        primaryKeys += table + ":" + join(primaryKeyColumns(page, table), ",") + "\r\n";
    buffer.writeX("\r\n[primary_keys]\r\n" + primaryKeys);

    buffer.writeX("\r\n[table_fields]\r\n");
    for (const NamedRow& row : rowsOf(page, mssql::kTableFields)) {
        std::string type = row.text("columntype");
        std::string suffix;
        if (isCharacterType(type))
            suffix = "(" + sizeText(row.text("columnsize")) + ")";
        else if (isDecimalType(type))
            suffix = "(" + row.text("prec") + "," + row.text("scale") + ")";
        buffer.writeX(row.text("tablename") + "#" + row.text("columnname") + "#" + type + suffix + "\r\n");
    }

    buffer.writeX("\r\n[databases]\r\n");
    // The database list uses getSqlExc so that its DbError can be caught here. On failure the
    // section holds a single message line instead of names.
    try {
        auto reader = page.getSqlExc(std::string(mssql::kDatabases));
        for (const NamedRow& row : readAllRows(*reader))
            buffer.writeX(row.text("name") + "\r\n");
    } catch (const DbError&) {
        buffer.writeX("database list not supported. sql azure?\r\n");
    }
}

void MssqlCatalog::getDbSchema(Page& page) const {
    ReplyBuffer& buffer = page.buffer();
    // The collation is read once and passed to each table's schema text as the fallback for
    // columns without their own.
    std::string collation = databaseCollation(page);
    if (!collation.empty())
        buffer.writeX("[Database Collation]\r\n" + collation + "\r\n");
    buffer.writeX("[User]\r\n" + page.getSqlValueStr(std::string(mssql::kUser)) + "\r\n");
    buffer.writeX("\r\n");

    for (const NamedRow& row : rowsOf(page, mssql::kSchemaTables))
        writeObjectBlock(buffer, row.text("name"), "Table", row.text("owner_name"),
                         writeTableSchemaText3(page, row.text("name"), collation));

    for (const NamedRow& row : rowsOf(page, mssql::kViews)) {
        auto text = definitionText(page, row, "TABLE_NAME", "TABLE_SCHEMA", "VIEW_DEFINITION");
        // A view whose definition cannot be had stops the whole schema with an Error. Procedures
        // and functions in the same situation print a fallback line instead.
        if (!text)
            throw Error("Could not read the definition of view " + row.text("TABLE_NAME"));
        writeObjectBlock(buffer, row.text("TABLE_NAME"), "View", row.text("TABLE_SCHEMA"), *text);
    }
    writeRoutines(page, mssql::kProcedures, "Stored Procedure",
                  "--could not retrieve text; probably CLR stored procedure");
    writeRoutines(page, mssql::kFunctions, "Function", "--could not retrieve text; probably CLR function");

    // The remaining object kinds are read through sp_helptext only, and any failure prints the
    // fallback text inside the block.
    for (const NamedRow& row : rowsOf(page, mssql::kOtherObjects)) {
        std::string text =
            spHelpText(page, row.text("name")).value_or("--could not retrieve text; probably CLR object");
        writeObjectBlock(buffer, row.text("name"), row.text("type"), row.text("owner_name"), text);
    }
}

void MssqlCatalog::getObjectText(Page& page, const std::string& objectName) const {
    page.buffer().writeX(sectionAfterBlankLine("[ObjectText]") +
                         spHelpText(page, objectName).value_or("error retrieving text"));
}

// The first of sp_help's result sets is skipped, so the output table holds the second set, the
// column list.
void MssqlCatalog::getTableSchema(Page& page, const std::string& objectName) const {
    auto reader = page.getSql(std::string(mssql::kHelp), {stripObject(objectName)});
    reader->nextResult();
    page.buffer().writeX(sectionAfterBlankLine("table1"));
    page.outputResultSetHtml(*reader);
}

// Key names are compared in lower ASCII case, so a column matches its key entry whatever its case.
void MssqlCatalog::getTableSchema2(Page& page, const std::string& tableName) const {
    std::vector<std::string> keys;
    for (const std::string& key : primaryKeyColumns(page, tableName))
        keys.push_back(toLowerAscii(key));
    std::vector<std::string> items;
    for (const NamedRow& column : rowsOf(page, mssql::kColumns, {tableName})) {
        std::string name = column.text("columnname");
        std::string type = column.text("columntype");
        // Each item reads "name:type", then the size or precision:scale, then flags. For example,
        // an int identity key column gives "Id:int:REQ:IDENT:PK". All items go on one line,
        // separated by tabs.
        std::string item = name + ":" + type;
        if (isCharacterType(type))
            item += ":" + sizeText(column.text("columnsize"));
        if (isDecimalType(type))
            item += ":" + column.text("prec") + ":" + column.text("scale");
        if (column.text("c_isnullable") == "0")
            item += ":REQ";
        if (column.text("is_identity") == "1")
            item += ":IDENT";
        if (std::find(keys.begin(), keys.end(), toLowerAscii(name)) != keys.end())
            item += ":PK";
        // Colons in the default text become "[colon]" because ":" separates the fields of an item.
        if (column.text("def_text") != "no_def")
            item += ":DEF=" + replaceAll(column.text("def_text"), ":", "[colon]");
        items.push_back(item);
    }
    page.buffer().writeX(sectionAfterBlankLine("table1") + trim(join(items, "\t")) + "\r\n");
}

// Returns false for an unknown word so the caller can try its own commands. scan_rows builds one
// "select count(*)" statement per user table.
bool MssqlCatalog::runCommand(Page& page, const std::string& word,
                              const std::vector<std::string>& parameters) const {
    if (word == "scan_rows")
        writeScanRows(page, m_alterations.userTables(page),
                      [](const std::string& table) { return mssql::rowCount(table); });
    else if (word == "script_table")
        scriptTable(page, parameters);
    else
        return false;
    return true;
}

} // namespace tessix

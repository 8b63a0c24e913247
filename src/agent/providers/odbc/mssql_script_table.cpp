/*
 * Scripts a table from the result sets of sp_help. Column lines are first built from the column
 * set, each with a "_DEFAULT_" placeholder. They are then edited in place while the identity set
 * and the constraint set are read, and finally any placeholders left are removed. columnLineOf
 * finds a line again by its name prefix and writes an error reply when the name is missing. The
 * output is "[message]", then the column lines, the primary key line, and the constraints sorted
 * without regard to case.
 */
#include "agent/providers/odbc/mssql_script_table.h"

#include "agent/db/result_rows.h"
#include "agent/page.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "agent/shared_routines.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

bool isCharacterType(const std::string& type) {
    return type == "nvarchar" || type == "varchar" || type == "nchar" || type == "char";
}

// For nvarchar, a Length of "100" becomes 50, and a Length that does not parse counts as 0. The "
// _DEFAULT_ " placeholder follows the nullability so that a DEFAULT constraint can later take its
// place.
std::string columnLine(const NamedRow& row) {
    std::string type = row.text("Type");
    std::string length = trim(row.text("Length"));
    // sp_help reports the byte length of the Unicode types.
    if (length != "-1" && (type == "nvarchar" || type == "nchar" || type == "ntext"))
        length = std::to_string(parseInt(length).value_or(0) / 2);
    std::string line = row.text("Column_name") + " " + type;
    if (isCharacterType(type))
        line += "(" + (length == "-1" ? std::string("MAX") : length) + ")";
    line += equalsIgnoreCase(trim(row.text("Nullable")), "yes") ? " NULL" : " NOT NULL";
    line += " _DEFAULT_ ";
    if (isCharacterType(type) || type == "ntext" || type == "text")
        line += " COLLATE " + row.text("Collation");
    if (type == "decimal" || type == "numeric")
        line += " (" + trim(row.text("Prec")) + "," + trim(row.text("Scale")) + ")";
    return line;
}

// Drops each blank that follows another blank, then trims both ends: "a  b   c " becomes "a b c".
std::string collapseBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return trim(out);
}

} // namespace

void scriptTable(Page& page, const std::vector<std::string>& parameters) {
    if (parameters.empty() || parameters[0].empty())
        page.buffer().finalizeX2("error: usage: tessix script_table table_name");
    std::string bracketed = addBrackets(parameters[0]);
    // Matches the line that starts with the column name followed by a space, so "Id" does not
    // match the line for "IdCode". It returns a reference, so callers edit the line inside the
    // vector.
    auto columnLineOf = [&page, &bracketed](std::vector<std::string>& lines,
                                            const std::string& column) -> std::string& {
        for (std::string& line : lines) {
            if (startsWith(line, column + " "))
                return line;
        }
        page.buffer().finalizeX2("error: could not find field name, table=" + bracketed +
                                 ", field=" + column);
    };

    auto reader = page.getSql(std::string(mssql::kHelp), {stripObject(parameters[0])});
    std::vector<std::string> lines;
    // Advancing once skips the first sp_help set and reaches the column rows.
    if (reader->nextResult()) {
        for (const NamedRow& row : readAllRows(*reader))
            lines.push_back(columnLine(row));
    }
    // The next set names the identity column, or holds "No identity" when the table has none.
    if (reader->nextResult()) {
        auto identity = readAllRows(*reader);
        if (!identity.empty() && !contains(identity.front().text("Identity"), "No identity")) {
            std::string text = "IDENTITY(" + trim(identity.front().text("Seed")) + "," +
                               trim(identity.front().text("Increment")) + ")";
            std::string& line = columnLineOf(lines, identity.front().text("Identity"));
            // Only " int " is replaced. With seed 1 and increment 1, "Id int NOT NULL ..." becomes
            // "Id IDENTITY(1,1) NOT NULL ...", while an identity column of any other type keeps
            // its line unchanged.
            line = replaceAll(line, " int ", " " + text + " ");
        }
    }
    // Three more sets are passed over. If the set then reached has index_name as its first column,
    // one more step is taken. `more` is true only when a further set exists, and that set is read
    // as the constraint rows.
    bool more = reader->nextResult() && reader->nextResult() && reader->nextResult();
    if (more && !reader->columns().empty() && reader->columns()[0].name == "index_name")
        more = reader->nextResult();

    std::string primaryKey;
    std::vector<std::string> constraints;
    if (more) {
        for (const NamedRow& row : readAllRows(*reader)) {
            std::string type = row.text("constraint_type");
            std::string name = row.text("constraint_name");
            std::string keys = row.text("constraint_keys");
            // For the type "DEFAULT on column Price", the column is what remains after that prefix
            // is removed, and its placeholder becomes "DEFAULT " plus the constraint keys.
            if (contains(type, "DEFAULT on column")) {
                std::string column = trim(replaceAll(type, "DEFAULT on column ", ""));
                std::string& line = columnLineOf(lines, column);
                line = replaceAll(line, "_DEFAULT_", "DEFAULT " + keys);
                constraints.push_back(type + " " + name + " " + keys);
            } else if (contains(type, "PRIMARY KEY")) {
                primaryKey = type + " fields: " + keys;
                constraints.push_back(type + " " + name);
            } else if (contains(type, "FOREIGN KEY")) {
                constraints.push_back(type + " " + name);
            } else if (!trim(type).empty()) {
                // Any other non-blank constraint type gets an error reply that names the type and
                // the table.
                page.buffer().finalizeX2("error: unknown constraint_type: " + type + ", table: " + bracketed);
            }
        }
    }

    std::string script;
    for (const std::string& line : lines)
        script += collapseBlanks(replaceAll(line, " _DEFAULT_", "")) + "\r\n";
    if (!primaryKey.empty())
        script += primaryKey + "\r\n";
    if (!constraints.empty()) {
        std::sort(constraints.begin(), constraints.end(), [](const std::string& a, const std::string& b) {
            return toLowerAscii(a) < toLowerAscii(b);
        });
        script += "\r\n";
        for (const std::string& constraint : constraints)
            script += constraint + "\r\n";
    }
    page.buffer().writeX("[message]\r\n" + script);
}

} // namespace tessix

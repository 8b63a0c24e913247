/*
 * Turns a table definition line into DefinitionColumn values, and a column back into the type text
 * the editor shows. parseSchemaLine splits the line on TAB and each entry on ":". The first two
 * parts become the name and type, and readPart takes each later part in order: a flag, the default
 * with "[colon]" turned back into ":", or else the next type argument. columnTypeText then reads
 * the first one or two arguments. For example, "price:DECIMAL:10:2:DEF='12[colon]30'" gives
 * arguments {10, 2}, the default '12:30' and the text "DECIMAL(10,2)".
 */
#include "workspace/table_editor/schema_line.h"

#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

// Case is ignored, so a type such as "NVARCHAR" read from a SQLite file still takes its size.
bool isOneOf(std::string_view type, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [type](std::string_view name) { return equalsIgnoreCase(type, name); });
}

// Applies one part after the type: a flag, or the next type argument.
void readPart(DefinitionColumn& column, const std::string& part) {
    // Flags match exactly and with case. Any other part, such as a size, precision or scale, is
    // appended to typeArguments, so the arguments keep the order of the line.
    if (part == "REQ")
        column.required = true;
    else if (part == "IDENT")
        column.identity = true;
    else if (part == "PK")
        column.primaryKey = true;
    else if (startsWith(part, "DEF="))
        column.defaultText = replaceAll(std::string_view(part).substr(4), "[colon]", ":");
    else
        column.typeArguments.push_back(part);
}

} // namespace

std::vector<DefinitionColumn> parseSchemaLine(std::string_view line) {
    std::vector<DefinitionColumn> columns;
    for (const std::string& entry : split(trim(line), '\t')) {
        if (trim(entry).empty())
            continue;
        // A ":" inside the default must arrive as "[colon]", or this split cuts the default into
        // extra type arguments.
        const std::vector<std::string> parts = split(entry, ':');
        DefinitionColumn column;
        // An entry with no ":" gives a column with an empty type.
        column.name = parts[0];
        if (parts.size() > 1)
            column.type = parts[1];
        for (std::size_t at = 2; at < parts.size(); ++at)
            readPart(column, parts[at]);
        columns.push_back(std::move(column));
    }
    return columns;
}

std::string columnTypeText(const DefinitionColumn& column) {
    const std::vector<std::string>& arguments = column.typeArguments;
    // A character type without a size shows the bare type, for example "TEXT" or "varchar".
    if (isOneOf(column.type, {"varchar", "nvarchar", "char", "nchar"}) && !arguments.empty())
        return column.type + "(" + arguments[0] + ")";
    // Decimal or numeric with only one argument also falls through to the bare type.
    if (isOneOf(column.type, {"decimal", "numeric"}) && arguments.size() >= 2)
        return column.type + "(" + arguments[0] + "," + arguments[1] + ")";
    return column.type;
}

} // namespace tessix

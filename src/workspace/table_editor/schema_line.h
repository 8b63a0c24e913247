#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// One column of a table definition line ("get_table_schema2"): name, type and its size or precision and
// scale, and the flags REQ (not nullable), IDENT, PK and DEF= (the default text).
struct DefinitionColumn {
    std::string name;
    std::string type;
    // The size of a character type ("MAX" for max), or precision and scale of decimal and numeric.
    std::vector<std::string> typeArguments;
    bool required = false;
    bool identity = false;
    bool primaryKey = false;
    std::optional<std::string> defaultText;
};

// The columns of a definition line: entries separated by TAB, parts by ":", a ":" inside the default text
// written "[colon]". Empty entries are skipped.
std::vector<DefinitionColumn> parseSchemaLine(std::string_view line);

// The type as the editor shows it: the type, with "(" + size + ")" for varchar, nvarchar, char and nchar and
// "(" + precision + "," + scale + ")" for decimal and numeric.
std::string columnTypeText(const DefinitionColumn& column);

} // namespace tessix

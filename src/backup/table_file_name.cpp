/*
 * Replaces "/" and NUL in a table name with "_"; every other character, backslash included, is
 * kept.
 */
#include "backup/table_file_name.h"

namespace tessix {

std::string tableFileNamePart(std::string_view table) {
    std::string part(table);
    for (char& c : part)
        if (c == '/' || c == '\0')
            c = '_';
    return part;
}

} // namespace tessix

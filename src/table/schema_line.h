#pragma once

#include "table/field_kind.h"
#include "table/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class Reporter;

// One column as a schema item (name:type:size, optionally ":REQ" and BCD precision and scale) describes it.
struct SchemaColumn {
    std::string name;
    FieldKind kind = FieldKind::WideString;
    int width = 0; // text kinds only
    bool required = false;
    int precision = 19; // BCD only
    int scale = 4;      // BCD only
};

// The columns of a TAB-separated schema line: items trimmed, empty items skipped; the type defaults to
// "String"; names already used earlier in the line (trimmed, letter case ignored) get "_1" appended until
// they are free. A name longer than 30 characters is kept and reported in an error box. Throws Error for an
// unknown type name, a memo kind of size "MAX" or a size that is not a number.
std::vector<SchemaColumn> readSchemaLine(std::string_view line, std::string_view agentUrl,
                                         Reporter& reporter);

// The column a loaded table makes of a schema column: its kind narrowed (loadedKind, which throws for
// auto-increment), the width kept for text kinds, BCD always with 32 digits and 4 decimal places.
Column loadedColumn(const SchemaColumn& column);

} // namespace tessix

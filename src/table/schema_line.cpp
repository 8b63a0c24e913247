/*
 * Parses a TAB-separated schema line into SchemaColumn records and turns a schema column into a
 * table Column. Each item is split on ":" and trimmed. The type part is mapped by
 * stringToDataType, which also takes the agent URL. Text kinds then get a width, BCD items may
 * carry a precision and a scale, and a duplicate name is renamed. loadedColumn is applied
 * afterwards to a parsed column to build the table's column.
 */
#include "table/schema_line.h"

#include "table/type_names.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <climits>
#include <unordered_set>

namespace tessix {

namespace {

// The limit used by reportLongName, counted in UTF-16 code units.
constexpr size_t kLongestName = 30;
// A text width equal to this switches the column's kind to WideMemo.
constexpr int kWideMemoWidth = 536870911;

std::vector<std::string> trimmedParts(std::string_view item) {
    std::vector<std::string> parts;
    for (std::string_view part : splitView(item, ":"))
        parts.emplace_back(trimView(part));
    return parts;
}

// Rejects text that is not a number, negatives and values above INT_MAX. For example, "-1" throws,
// and the message carries the raw size and the column name.
int parseWidth(const std::string& size, const std::string& columnName) {
    std::optional<std::int64_t> width = parseInt(size);
    if (!width || *width < 0 || *width > INT_MAX)
        throw Error("Invalid field size \"" + size + "\" of field \"" + columnName + "\"");
    return int(*width);
}

// The checks run in order. "uniqueidentifier" anywhere in the item wins over any size. Without a
// size part the width is 200. "MAX" gives 20000 but is refused for memo kinds.
int textColumnWidth(std::string_view item, const std::vector<std::string>& parts, FieldKind kind) {
    if (contains(item, "uniqueidentifier"))
        return 100;
    if (parts.size() < 3)
        return 200;
    const std::string& size = parts[2];
    if (size == "MAX") {
        if (kind == FieldKind::Memo || kind == FieldKind::WideMemo)
            throw Error("unknown fieldtype for nvarchar(MAX)");
        return 20000;
    }
    // The large types (max, text, ntext, xml) report these sizes; 2000 characters stand for them.
    if (size == "2147483647" || size == "1073741823" || size.empty() || size == "REQ")
        return 2000;
    return parseWidth(size, parts[0]);
}

// Precision and scale are taken from parts 2 and 3 only when both parse into the int range;
// otherwise the defaults 19 and 4 stay.
void readBcdPrecision(const std::vector<std::string>& parts, SchemaColumn& column) {
    if (parts.size() < 4)
        return;
    std::optional<std::int64_t> precision = parseInt(parts[2]);
    std::optional<std::int64_t> scale = parseInt(parts[3]);
    if (!precision || !scale || *precision < 0 || *precision > INT_MAX || *scale < 0 || *scale > INT_MAX)
        return;
    column.precision = int(*precision);
    column.scale = int(*scale);
}

void reportLongName(const std::string& name, Reporter& reporter) {
    // Lengths count UTF-16 code units, as the names' other readers do.
    size_t length = utf8ToUtf16le(name).size() / 2;
    if (length > kLongestName)
        reporter.showError("field \"" + name +
                           "\" is longer than 30 chars. length=" + std::to_string(length));
}

} // namespace

std::vector<SchemaColumn> readSchemaLine(std::string_view line, std::string_view agentUrl,
                                         Reporter& reporter) {
    std::vector<SchemaColumn> columns;
    std::unordered_set<std::string> usedNames; // lower case
    for (std::string_view rawItem : splitView(line, "\t")) {
        std::string_view item = trimView(rawItem);
        if (item.empty())
            continue;
        std::vector<std::string> parts = trimmedParts(item);
        SchemaColumn column;
        column.name = parts[0];
        // An item with no type part is read as "String".
        column.kind = stringToDataType(parts.size() > 1 ? std::string_view(parts[1]) : "String", agentUrl);
        if (isTextKind(column.kind)) {
            column.width = textColumnWidth(item, parts, column.kind);
            if (column.width == kWideMemoWidth)
                column.kind = FieldKind::WideMemo;
        }
        if (column.kind == FieldKind::Bcd)
            readBcdPrecision(parts, column);
        // ":REQ" anywhere in the item marks the column required, whichever part holds it.
        column.required = contains(item, ":REQ");
        // The length is checked before any "_1" suffix is added.
        reportLongName(column.name, reporter);
        // Each candidate is checked in lower case. For example, "Id", "id", "ID" become "Id",
        // "id_1", "ID_1_1", because "ID_1" collides with "id_1".
        while (!usedNames.insert(toLowerAscii(column.name)).second)
            column.name += "_1";
        columns.push_back(std::move(column));
    }
    return columns;
}

// The width is copied for every kind. A schema column's own precision and scale are dropped.
Column loadedColumn(const SchemaColumn& column) {
    Column loaded;
    loaded.name = column.name;
    loaded.kind = loadedKind(column.kind);
    loaded.width = column.width;
    // The check uses the narrowed kind, and a BCD column then takes Decimal's constants.
    if (loaded.kind == FieldKind::Bcd) {
        loaded.precision = Decimal::kPrecision;
        loaded.scale = Decimal::kScale;
    }
    return loaded;
}

} // namespace tessix

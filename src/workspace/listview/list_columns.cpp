/*
 * Builds default columns from field kinds, maps columns to fields by name, and reads and writes
 * columns files. Each line of such a file is caption, width and alignment, separated by commas.
 */
#include "workspace/listview/list_columns.h"

#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

namespace {

constexpr int kTextWidth = 200;
constexpr int kDateTimeWidth = 120;
constexpr int kOtherWidth = 64;
// -1 and -2 ask for a width that fits the column's contents or its caption.
constexpr int kLowestWidth = -2;

// String kinds get 200, date kinds 120, and every other kind 64.
int widthOfKind(FieldKind kind) {
    switch (kind) {
    case FieldKind::String:
    case FieldKind::WideString:
        return kTextWidth;
    case FieldKind::Date:
    case FieldKind::DateTime:
        return kDateTimeWidth;
    default:
        return kOtherWidth;
    }
}

// The caption may hold commas itself; the width and the alignment never do, so they are split off the end.
ListColumn columnOfLine(std::string_view line) {
    std::vector<std::string_view> parts;
    // At most two parts are taken from the end: "A,B,100,Right" gives the caption "A,B", width 100
    // and right alignment, while "Name,80" gives width 80 and left alignment.
    while (parts.size() < 2) {
        const size_t comma = line.rfind(',');
        if (comma == std::string_view::npos)
            break;
        parts.insert(parts.begin(), line.substr(comma + 1));
        line = line.substr(0, comma);
    }
    ListColumn column{.caption = std::string(line)};
    if (!parts.empty())
        if (const std::optional<std::int64_t> width = parseInt(parts[0]); width && *width >= kLowestWidth)
            column.width = int(*width);
    column.rightAligned = parts.size() == 2 && toLowerAscii(parts[1]) == "right";
    return column;
}

} // namespace

std::vector<ListColumn> columnsOfFields(const std::vector<ListField>& fields) {
    std::vector<ListColumn> columns;
    columns.reserve(fields.size());
    for (const ListField& field : fields) {
        // Numeric fields are both right-aligned and marked numeric.
        const bool numeric = isNumberKind(field.kind);
        columns.push_back({.caption = field.name,
                           .width = widthOfKind(field.kind),
                           .rightAligned = numeric,
                           .numeric = numeric});
    }
    return columns;
}

std::vector<int> columnFieldMap(const std::vector<ListColumn>& columns, const ListData& data) {
    const std::vector<ListField>& fields = data.fields();
    std::vector<bool> taken(fields.size(), false);
    std::vector<int> map;
    map.reserve(columns.size());
    for (const ListColumn& column : columns) {
        int field = -1;
        for (size_t f = 0; f < fields.size(); ++f) {
            // When names repeat, for fields "Id" and "ID" and three columns "id", the result is 0,
            // 1 and then 0 again, because once all matches are taken the first one is used.
            if (!equalsIgnoreCase(fields[f].name, column.caption))
                continue;
            if (field < 0)
                field = int(f);
            if (!taken[f]) {
                field = int(f);
                break;
            }
        }
        if (field >= 0)
            taken[size_t(field)] = true;
        map.push_back(field);
    }
    return map;
}

std::string columnsFileName(std::string_view listName) {
    return "columns_" + std::string(listName) + ".ini";
}

std::optional<std::vector<ListColumn>> readColumnsFile(const std::filesystem::path& path) {
    std::error_code error;
    // A missing file, or one whose existence cannot be checked, gives nothing; an empty file gives
    // an empty list.
    if (!std::filesystem::exists(path, error))
        return std::nullopt;
    std::vector<ListColumn> columns;
    for (const std::string& line : readTextFileLines(path))
        columns.push_back(columnOfLine(line));
    return columns;
}

void writeColumnsFile(const std::filesystem::path& path, const std::vector<ListColumn>& columns) {
    std::vector<std::string> lines;
    lines.reserve(columns.size());
    for (const ListColumn& column : columns)
        lines.push_back(column.caption + "," + std::to_string(column.width) + "," +
                        (column.drawnRight() ? "Right" : "Left"));
    writeTextFileLines(path, lines);
}

} // namespace tessix

#pragma once

#include "workspace/listview/list_data.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// One column of the list: its caption (the name of the field it shows), width in pixels and alignment.
// Numeric columns are drawn right-aligned whatever their alignment.
struct ListColumn {
    // The width of a column that has no settings of its own.
    static constexpr int kDefaultWidth = 50;

    std::string caption;
    int width = kDefaultWidth;
    bool rightAligned = false;
    bool numeric = false;

    bool drawnRight() const { return rightAligned || numeric; }
    friend bool operator==(const ListColumn&, const ListColumn&) = default;
};

// One column per field, captioned with its name: numbers right-aligned and numeric; 200 pixels wide for
// texts, 120 for date-times, 64 for the rest.
std::vector<ListColumn> columnsOfFields(const std::vector<ListField>& fields);

// For each column, the field of the same name (letter case ignored), or -1. A result may name several
// fields alike: each column then shows the first such field that no column before it shows.
std::vector<int> columnFieldMap(const std::vector<ListColumn>& columns, const ListData& data);

// "columns_" + the list's name + ".ini".
std::string columnsFileName(std::string_view listName);

// The columns of a columns file, one a line: caption, then optionally "," width and "," alignment. A width
// that is no integer or is below -2 is not applied; the alignment is right when it reads "right" (letter
// case ignored). Nothing when the file does not exist. Throws Error when it cannot be read.
std::optional<std::vector<ListColumn>> readColumnsFile(const std::filesystem::path& path);

// Writes the columns file: caption "," width "," "Right" or "Left", UTF-8 with byte-order mark and CR LF.
// Throws Error when it cannot be written.
void writeColumnsFile(const std::filesystem::path& path, const std::vector<ListColumn>& columns);

} // namespace tessix

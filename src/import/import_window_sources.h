#pragma once

#include "import/tsv_source.h"

#include <string>
#include <string_view>

// What the import window makes of its sources beyond reading them: the options its controls give the TSV
// reader and the destination a volume table names.

namespace tessix {

class PropertyHost;

// The TSV reader's options set by the window's named controls (cbIgnoreFirstLine, cbConvertFixedToCSV,
// date_mmddyy / date_ddmmyy / date_yyyymmdd, cbSchema_Custom / cbSchema_Auto, edSchemaSource), with the
// whole file read or a sample.
TsvSourceOptions tsvSourceOptionsOf(const PropertyHost& window, bool loadEntireFile);

// What the import makes of a volume table's name.
struct VolumeTableTarget {
    bool updates = false;    // the block holds updated rows ("orders..updates")
    std::string destination; // the table name cut at ".."
};
VolumeTableTarget volumeTableTarget(std::string_view tableName);

} // namespace tessix

/*
 * Turns the import window's named controls into TSV reader options and splits a volume table's
 * name at its first "..".
 */
#include "import/import_window_sources.h"

#include "project/property_host.h"
#include "table/date_reading.h"

namespace tessix {

TsvSourceOptions tsvSourceOptionsOf(const PropertyHost& window, bool loadEntireFile) {
    TsvSourceOptions options;
    options.ignoreFirstLine = window.checked("cbIgnoreFirstLine");
    options.convertFixedWidth = window.checked("cbConvertFixedToCSV");
    options.loadEntireFile = loadEntireFile;
    // When both boxes are checked, "mm/dd/yy" (1) wins over "dd/mm/yy" (2); with neither checked
    // the ISO format is used.
    options.dateFormat = window.checked("date_mmddyy")   ? 1
                         : window.checked("date_ddmmyy") ? 2
                                                         : kDateFormatIso;
    // With neither schema box checked, the default FromInputFile stays.
    if (window.checked("cbSchema_Custom"))
        options.schema = SourceSchema::Custom;
    else if (window.checked("cbSchema_Auto"))
        options.schema = SourceSchema::Automatic;
    options.customSchema = window.text("edSchemaSource");
    return options;
}

VolumeTableTarget volumeTableTarget(std::string_view tableName) {
    // "orders..updates" gives {true, "orders"}; "orders" gives {false, "orders"}.
    const size_t dots = tableName.find("..");
    if (dots == std::string_view::npos)
        return {false, std::string(tableName)};
    return {true, std::string(tableName.substr(0, dots))};
}

} // namespace tessix

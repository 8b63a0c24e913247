/*
 * Writes the demo's import sample beside the demo database, a schema line of name:type columns
 * followed by five tab-separated product rows, and returns its path.
 */
#include "demo/demo_import_sample.h"

#include "demo/demo_project.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

std::string ensureDemoImportSample() {
    const std::filesystem::path path =
        std::filesystem::path(demoDatabasePath()).parent_path() / kDemoImportSampleFileName;
    // An existing file is left as it is, so edits made to it are kept; the path is returned in
    // both cases.
    if (!std::filesystem::exists(path))
        writeTextFileLines(
            path, {"ProductId:int\tName:nvarchar:100\tCategory:nvarchar:50\tUnitPrice:float\tInStock:int",
                   "1001\tTrail Mix 500 g\tSnacks\t6.4\t40", "1002\tOat Crackers\tSnacks\t3.2\t25",
                   "1003\tCold Brew Coffee\tDrinks\t4.75\t60", "1004\tSparkling Water 6x\tDrinks\t5.1\t0",
                   "1005\tDark Chocolate 85%\tSweets\t2.95\t18"});
    return path.string();
}

} // namespace tessix

/*
 * Gives the name of a TCdsMode. The mode indexes a table of eleven names; a value outside 0 to 10
 * comes back as its number, e.g. mode 12 gives "12".
 */
#include "client/cds_mode.h"

#include <array>
#include <string_view>

namespace tessix {

std::string cdsModeName(TCdsMode mode) {
    static constexpr std::array<std::string_view, 11> kNames = {
        "CDS_OpenResultSet",     "CDS_ExecSql",       "CDS_GetDatabaseBackupFiles", "CDS_BackupDatabase",
        "CDS_GetMaxValues",      "CDS_BackupTable",   "CDS_GetDatabaseDDL",         "CDS_GetDatabaseObjects",
        "CDS_GetBackupProgress", "CDS_GetObjectText", "CDS_GetTableSchema"};
    if (mode < 0 || size_t(mode) >= kNames.size())
        return std::to_string(int(mode));
    return std::string(kNames[size_t(mode)]);
}

} // namespace tessix

#include "client/request_operation.h"

#include <array>
#include <string_view>

namespace tessix {

std::string requestOperationName(RequestOperation mode) {
    static constexpr std::array<std::string_view, 11> kNames = {
        "OpenResultSet",     "ExecSql",       "GetDatabaseBackupFiles", "BackupDatabase",
        "GetMaxValues",      "BackupTable",   "GetDatabaseDDL",         "GetDatabaseObjects",
        "GetBackupProgress", "GetObjectText", "GetTableSchema"};
    if (int(mode) < 0 || size_t(mode) >= kNames.size())
        return std::to_string(int(mode));
    return std::string(kNames[size_t(mode)]);
}

} // namespace tessix

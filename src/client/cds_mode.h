#pragma once

#include <functional>
#include <string>

namespace tessix {

class TClientDataSetK;

// The operations a request worker runs on a client object, by value.
enum TCdsMode : int {
    CDS_OpenResultSet = 0,
    CDS_ExecSql = 1,
    CDS_GetDatabaseBackupFiles = 2,
    CDS_BackupDatabase = 3,
    CDS_GetMaxValues = 4,
    CDS_BackupTable = 5,
    CDS_GetDatabaseDDL = 6,
    CDS_GetDatabaseObjects = 7,
    CDS_GetBackupProgress = 8,
    CDS_GetObjectText = 9,
    CDS_GetTableSchema = 10,
};

// The code's name ("CDS_OpenResultSet" ...), or the number for a value outside the list.
std::string cdsModeName(TCdsMode mode);

// A reaction to a request's end or cancel, given the client object.
using TCdsCallBack2 = std::function<void(TClientDataSetK& cds)>;
// A progress report of two numbers (rows done and a second count).
using TCdsCallBack1 = std::function<void(int i1, int i2)>;

} // namespace tessix

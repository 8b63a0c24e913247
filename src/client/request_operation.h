#pragma once

#include "client/request_outcome.h"

#include <functional>
#include <string>

namespace tessix {

class AgentTable;

// The operations a request worker runs on a client object, by value.
enum class RequestOperation {
    OpenResultSet = 0,
    ExecSql = 1,
    GetDatabaseBackupFiles = 2,
    BackupDatabase = 3,
    GetMaxValues = 4,
    BackupTable = 5,
    GetDatabaseDDL = 6,
    GetDatabaseObjects = 7,
    GetBackupProgress = 8,
    GetObjectText = 9,
    GetTableSchema = 10,
    DownloadBackupFile = 11,
};

// The operation's name ("OpenResultSet" ...), or the number for a value outside the list.
std::string requestOperationName(RequestOperation mode);

// Runs the operation of `mode` on the client object with the inputs it holds (commandText, the
// object and table names and the backup request of its request state) and tells how it ended; what the
// operation returns besides is left on the object (a reply text in replyText()). An error escaping the
// operation is a Failed outcome (unless the request was cancelled meanwhile), among them "Unknown mode" for
// a value outside RequestOperation.
[[nodiscard]] RequestOutcome runRequestOperation(AgentTable& request, RequestOperation mode);

// A reaction to a request's cancel, given the client object.
using RequestCallback = std::function<void(AgentTable& cds)>;
// A progress report of two numbers (rows done and a second count).
using RowProgressCallback = std::function<void(int i1, int i2)>;

} // namespace tessix

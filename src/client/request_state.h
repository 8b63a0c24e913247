#pragma once

#include "client/backup_type.h"
#include "client/request_operation.h"

#include <atomic>
#include <string>

namespace tessix {

// The request a client object runs or last ran: the operation a worker runs on it, whether that runs, its
// task, the inputs beyond the statement text, and what the request left for its caller.
struct RequestState {
    RequestOperation operation = RequestOperation::OpenResultSet;
    std::atomic<bool> running{false}; // a worker runs the operation now
    bool startedByWorker = false;     // a worker has been started on this object
    RequestCallback onCancel;         // what a cancel of the worker's request does besides stopping it
    int taskId = 0;                   // the request's entry in the task list
    bool busy = false;                // the main query of the page runs on this object
    std::string objectName;           // of RequestOperation::GetObjectText
    std::string tableName;            // of RequestOperation::GetTableSchema
    BackupRequest backup;             // of the backup operations

    std::string shownFailure; // a failure the operation has already shown
    bool hasResultSet = false;
};

} // namespace tessix

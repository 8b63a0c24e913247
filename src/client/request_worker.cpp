/*
 * Starts one detached thread per request that runs one operation on a shared AgentTable, records
 * any thrown error on it, then runs the finish callback through the finish dispatcher. Create sets
 * the object's worker fields before the thread exists, and run clears ThreadRunning only after the
 * operation and its finish callback are done.
 */
#include "client/request_worker.h"

#include "client/agent_table.h"
#include "client/dispatcher.h"
#include "util/error.h"
#include "util/reporter.h"

#include <pthread.h>
#include <thread>

namespace tessix {

namespace {

void nameThisThread(RequestOperation mode) {
    std::string name = "req." + requestOperationName(mode);
    // Example: "req.GetDatabaseBackupFiles" becomes "req.GetDatabase".
    name.resize(std::min<size_t>(name.size(), 15)); // the system keeps 15 characters
    pthread_setname_np(pthread_self(), name.c_str());
}

} // namespace

void runRequestOperation(AgentTable& cds, RequestOperation mode) {
    std::string ignoredText;
    switch (mode) {
    case RequestOperation::OpenResultSet:
        cds.WebApp_OpenResultSet();
        return;
    case RequestOperation::ExecSql:
        cds.WebApp_ExecSql();
        return;
    case RequestOperation::GetDatabaseDDL:
        cds.GetDatabaseDDL(ignoredText);
        return;
    case RequestOperation::GetDatabaseObjects:
        cds.GetDatabaseObjects(ignoredText);
        return;
    case RequestOperation::GetObjectText:
        cds.GetObjectText(cds.ThreadParam_ObjectName, ignoredText);
        return;
    case RequestOperation::GetTableSchema:
        cds.WebApp_ResultSet_SchemaOnly(cds.ThreadParam_TableName);
        return;
    case RequestOperation::GetDatabaseBackupFiles:
    case RequestOperation::BackupDatabase:
    case RequestOperation::GetMaxValues:
    case RequestOperation::BackupTable:
    case RequestOperation::GetBackupProgress:
        throw Error("Backup operations are not available in this version (" + requestOperationName(mode) +
                    ")");
    }
    // Modes with no case above, such as DownloadBackupFile, end at this throw.
    throw Error("Unknown mode");
}

void RequestWorker::Create(std::shared_ptr<AgentTable> Acds, RequestOperation Amode,
                           RequestCallback AOnFinish, RequestCallback AOnCancel) {
    // The fields are set on the caller's thread before the worker starts, so ThreadRunning is
    // already true when Create returns.
    Acds->ActionCanceled = false;
    Acds->ThreadRunning = true;
    Acds->CdsMode = Amode;
    Acds->CdsThread = true;
    Acds->OnCancel = std::move(AOnCancel);
    // The shared_ptr moves into the thread, which keeps the object alive until run returns.
    std::thread(&RequestWorker::run, std::move(Acds), Amode, std::move(AOnFinish)).detach();
}

void RequestWorker::run(std::shared_ptr<AgentTable> cds, RequestOperation mode, RequestCallback onFinish) {
    nameThisThread(mode);
    cds->ExceptionMessage.clear();
    try {
        runRequestOperation(*cds, mode);
    } catch (const std::exception& error) {
        cds->ExceptionMessage = error.what();
    }
    // A cancelled request skips the finish callback.
    if (!cds->ActionCanceled && onFinish) {
        try {
            finishDispatcher().runAndWait([&] { onFinish(*cds); });
        } catch (const std::exception& error) {
            // An error from the finish callback is shown through the object's reporter instead of
            // escaping the detached thread, where it would end the program.
            cds->reporter().showError(error.what());
        }
    }
    // Cleared last, so a false ThreadRunning means the finish callback has already returned.
    cds->ThreadRunning = false;
}

} // namespace tessix

/*
 * Runs one operation of a client dataset on a detached thread. Create marks the object as busy and
 * starts run, which executes the operation picked by mode through runCdsOperation and records any
 * error as ExceptionMessage. Unless the request was cancelled, run then hands the finish callback
 * to the finish dispatcher and waits for it. Nothing joins the thread, so ThreadRunning going
 * false is the only sign that the worker has ended.
 */
#include "client/thread_cds.h"

#include "client/client_dataset.h"
#include "client/dispatcher.h"
#include "util/error.h"
#include "util/reporter.h"

#include <pthread.h>
#include <thread>

namespace tessix {

namespace {

void nameThisThread(TCdsMode mode) {
    std::string name = "cds." + cdsModeName(mode);
    name.resize(std::min<size_t>(name.size(), 15)); // the system keeps 15 characters
    pthread_setname_np(pthread_self(), name.c_str());
}

} // namespace

void runCdsOperation(TClientDataSetK& cds, TCdsMode mode) {
    // Receives the text that the DDL, object list and object text operations return; it is
    // discarded here.
    std::string ignoredText;
    switch (mode) {
    case CDS_OpenResultSet:
        cds.WebApp_OpenResultSet();
        return;
    case CDS_ExecSql:
        cds.WebApp_ExecSql();
        return;
    case CDS_GetDatabaseDDL:
        cds.GetDatabaseDDL(ignoredText);
        return;
    case CDS_GetDatabaseObjects:
        cds.GetDatabaseObjects(ignoredText);
        return;
    case CDS_GetObjectText:
        cds.GetObjectText(cds.ThreadParam_ObjectName, ignoredText);
        return;
    case CDS_GetTableSchema:
        cds.WebApp_ResultSet_SchemaOnly(cds.ThreadParam_TableName);
        return;
    case CDS_GetDatabaseBackupFiles:
    case CDS_BackupDatabase:
    case CDS_GetMaxValues:
    case CDS_BackupTable:
    case CDS_GetBackupProgress:
        // Every backup mode throws before anything is sent, and the worker records the text as
        // ExceptionMessage.
        throw Error("Backup operations are not available in this version (" + cdsModeName(mode) + ")");
    }
    // Reached only for a value outside the listed modes, since every case returns or throws.
    throw Error("Unknown mode");
}

void TThreadCds::Create(std::shared_ptr<TClientDataSetK> Acds, TCdsMode Amode, TCdsCallBack2 AOnFinish,
                        TCdsCallBack2 AOnCancel) {
    Acds->ActionCanceled = false;
    Acds->ThreadRunning = true;
    Acds->CdsMode = Amode;
    Acds->CdsThread = true;
    Acds->OnCancel = std::move(AOnCancel);
    // The thread owns the moved shared_ptr, so the object lives until run returns even if the
    // caller drops its reference.
    std::thread(&TThreadCds::run, std::move(Acds), Amode, std::move(AOnFinish)).detach();
}

void TThreadCds::run(std::shared_ptr<TClientDataSetK> cds, TCdsMode mode, TCdsCallBack2 onFinish) {
    nameThisThread(mode);
    // Cleared first, so a message left by an earlier run does not survive a successful one.
    cds->ExceptionMessage.clear();
    try {
        runCdsOperation(*cds, mode);
    } catch (const std::exception& error) {
        cds->ExceptionMessage = error.what();
    }
    if (!cds->ActionCanceled && onFinish) {
        try {
            finishDispatcher().runAndWait([&] { onFinish(*cds); });
        } catch (const std::exception& error) {
            // An exception from the finish callback is shown instead of being stored, and
            // ThreadRunning is still cleared afterwards.
            cds->reporter().showError(error.what());
        }
    }
    cds->ThreadRunning = false;
}

} // namespace tessix

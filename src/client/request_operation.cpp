/*
 * Runs one RequestOperation on an AgentTable and turns how it ended into a RequestOutcome. perform
 * maps each mode to the matching AgentTable call, reading its inputs from the table's request
 * state, and reduces the result to a bool; runRequestOperation then lets a thrown error or
 * outcomeOf decide the outcome.
 */
#include "client/request_operation.h"

#include "client/agent_table.h"
#include "util/error.h"

#include <array>
#include <string_view>

namespace tessix {

namespace {

// Runs the operation; its result tells whether it succeeded.
bool perform(AgentTable& request, RequestOperation mode) {
    // Receives the text replies the calls hand back; it is dropped on return.
    std::string ignoredText;
    const BackupRequest& backup = request.requestState().backup;
    switch (mode) {
    case RequestOperation::OpenResultSet:
        return request.openResultSet();
    case RequestOperation::ExecSql:
        return request.execSql();
    case RequestOperation::GetDatabaseDDL:
        return request.fetchDatabaseDdl(ignoredText);
    case RequestOperation::GetDatabaseObjects:
        return request.fetchDatabaseObjects(ignoredText);
    case RequestOperation::GetObjectText:
        return request.fetchObjectText(request.requestState().objectName, ignoredText);
    case RequestOperation::GetTableSchema:
        return request.openTableSchema(request.requestState().tableName);
    case RequestOperation::GetDatabaseBackupFiles:
        return request.getDatabaseBackupFiles(backup.backupRelativePath, ignoredText);
    case RequestOperation::BackupDatabase:
    // Both modes make the same call; the last argument is true only for GetMaxValues.
    case RequestOperation::GetMaxValues:
        return request.backupDatabase(backup.backupRelativePath, backup.sessionText, ignoredText,
                                      backup.workStationId, mode == RequestOperation::GetMaxValues);
    case RequestOperation::BackupTable:
        return request.backupTable(backup.backupRelativePath, backup.tableName, ignoredText,
                                   backup.tableCondition);
    case RequestOperation::GetBackupProgress:
        return request.getBackupProgress(backup.backupRelativePath, backup.workStationId, backup.backupType);
    case RequestOperation::DownloadBackupFile:
        // Only a download of kind Done counts as success; any other kind gives false.
        return request
                   .downloadBackupFile(backup.backupRelativePath, backup.remoteFileName, backup.localFileName,
                                       backup.downloadEvents)
                   .kind == BackupDownloadResult::Kind::Done;
    }
    throw Error("Unknown mode");
}

} // namespace

std::string requestOperationName(RequestOperation mode) {
    // Indexed by the enum's value, so the order must follow the numbers in RequestOperation:
    // GetDatabaseBackupFiles is 2 and therefore third here.
    static constexpr std::array<std::string_view, 12> kNames = {
        "OpenResultSet",     "ExecSql",       "GetDatabaseBackupFiles", "BackupDatabase",
        "GetMaxValues",      "BackupTable",   "GetDatabaseDDL",         "GetDatabaseObjects",
        "GetBackupProgress", "GetObjectText", "GetTableSchema",         "DownloadBackupFile"};
    // Example: a value cast from 12 or -1 returns "12" or "-1".
    if (int(mode) < 0 || size_t(mode) >= kNames.size())
        return std::to_string(int(mode));
    return std::string(kNames[size_t(mode)]);
}

RequestOutcome runRequestOperation(AgentTable& request, RequestOperation mode) {
    bool succeeded = false;
    try {
        succeeded = perform(request, mode);
    } catch (const std::exception& error) {
        // A throw after a cancel counts as Cancelled rather than Failed, because ActionCanceled is
        // checked before the message is used.
        if (request.ActionCanceled)
            return RequestOutcome::cancelled();
        return RequestOutcome::failed(error.what());
    }
    return outcomeOf(request, succeeded);
}

} // namespace tessix

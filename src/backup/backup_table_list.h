#pragma once

#include "backup/backup_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class SchemaCache;

// What building or filling the table list has to tell the user: lines for the messages panel and warnings
// shown in a message box.
struct BackupListNotes {
    std::vector<std::string> logLines;
    std::vector<std::string> warnings;
};

// The stored next incremental state as the table list reads it: every "..." removed, cut at its first empty
// line.
std::string currentBackupState(std::string_view nextIncrementalState);

// The table list of the current state: one record per table of the schema cache (in cache order, with its
// primary key), then one per name of `newBackupTables` the cache does not know ("new table in backup state:
// " + name + ". Please refresh schema" logged); each takes the fields, last values and skip flag of its
// section of the state (a second integer field or a third datetime field is warned about and left out).
std::vector<BackupRecord> backupTableList(std::string_view currentState, const SchemaCache& cache,
                                          const std::vector<std::string>& newBackupTables,
                                          BackupListNotes& notes);

// The session text of an incremental run of the list: "[job_type]" "incremental_backup", "[job_id]" and the
// job id of the current state ("0" without one), then every table's section ("skip_table" for a skipped one,
// "no_key" for one without an integer field, else the integer field = its last value or -1 and each datetime
// field = its last value or "1900-1-1 0:0:0"). Lines end with CR LF.
std::string incrementalListSessionText(const std::vector<BackupRecord>& records,
                                       std::string_view currentState);

// The session text of a custom run of the list: every table with an integer field that is not skipped, as in
// the incremental text, then "[container_tables]" and their names.
std::string customListSessionText(const std::vector<BackupRecord>& records);

// Applies the current maximum values of a read-only run's next-session text to the list: each record's
// current values are replaced by its section's (a field the agent detected is taken over by name, a datetime
// containing "1900-01-01" counts as empty), and "skip_table" sets its skip flag.
void applyCurrentValues(std::vector<BackupRecord>& records, std::string_view maxValuesText,
                        BackupListNotes& notes);

// The tables a next-session text names that the schema cache does not know, in the order named.
std::vector<std::string> unknownBackupTables(std::string_view nextSessionText, const SchemaCache& cache);

} // namespace tessix

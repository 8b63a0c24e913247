#pragma once

#include "backup/backup_record.h"
#include "util/date_time.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class SchemaCache;

// The three field names typed in "Edit backup fields": the backup id, then the two datetime fields.
using BackupFieldNames = std::array<std::string, 3>;

// A box's text as the field name it stands for: everything from the first ":" dropped ("name: type").
std::string fieldNameOfChoice(std::string_view choice);

// The first fault of the typed names (trimmed), checked in order against the table's cached columns:
// "Unknown field: " + name + ". Consider refreshing the database schema.", then a backup id that is neither
// "int" nor "integer" (SQLite's), then a datetime field that is neither "datetime" nor "smalldatetime"; empty
// when there is none.
std::string backupFieldsFault(const SchemaCache& cache, const std::string& table,
                              const BackupFieldNames& names);

// The fields of `record` whose name the edit changes while a last value is stored: each needs the
// question "This will overwrite field " + name + ". Continue?".
std::vector<std::string> overwrittenBackupFields(const BackupRecord& record, const BackupFieldNames& names);

// Applies an accepted edit: a changed field takes its new name and loses its last value, unless it is changed
// back to the name of the saved copy, whose last value it gets back; `skip` is set as given.
void applyBackupFields(BackupRecord& record, const BackupRecord* saved, const BackupFieldNames& names,
                       bool skip);

// The last values typed in "Edit table values", checked: the id empty or digits only, each datetime empty or
// a date and time ("T" read as a blank), rewritten "yyyy-mm-dd hh:nn:ss.zzz".
struct BackupValuesCheck {
    std::string fault; // the message, or empty
    std::array<std::string, 3> values;
};
BackupValuesCheck checkBackupValues(const std::array<std::string, 3>& typed);

// "Reset Values": every last value cleared.
void resetBackupValues(std::vector<BackupRecord>& records);
// "Reset Fields": every field, value and current value cleared, and every skip flag.
void resetBackupFields(std::vector<BackupRecord>& records);
// "Set" beside "Download changes after:": the last value of every datetime field set, "yyyy-mm-dd hh:nn:ss".
void setBackupDates(std::vector<BackupRecord>& records, DateValue date);

// The "Database value" differs from the "Last Value" (red): integers as texts, datetimes with a tolerance of
// 1e-5 days, and a datetime maximum without a last value always.
bool currentValueDiffers(const BackupField& field, bool isDate);

} // namespace tessix

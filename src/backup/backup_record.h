#pragma once

#include <array>
#include <string>

namespace tessix {

// One field of a table's backup definition: its name, the value the last run reached ("Last Value") and the
// current maximum in the database ("Database value"). Integer values are kept without thousands separators.
struct BackupField {
    std::string name;
    std::string lastValue;
    std::string currentValue;
    bool operator==(const BackupField&) const = default;
};

// The backup definition of one table of the table list: the integer field that identifies new rows, up to
// two datetime fields that identify changed rows, or that the table is skipped.
struct BackupRecord {
    enum FieldIndex { BackupId = 0, Date1 = 1, Date2 = 2 };

    std::string tableName = {};
    std::string primaryKey = {}; // from the schema cache, shown only
    bool skip = false;
    std::array<BackupField, 3> fields = {};

    BackupField& backupId() { return fields[BackupId]; }
    const BackupField& backupId() const { return fields[BackupId]; }
    bool operator==(const BackupRecord&) const = default;
};

} // namespace tessix

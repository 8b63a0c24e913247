/*
 * Edits the per-table backup settings. It checks chosen field names against the schema cache and
 * applies new names to a BackupRecord, keeping or restoring each field's last value. It also
 * validates typed ID and date values and compares a field's current value with its last one.
 * Position 0 is the ID and positions 1 and 2 are the two dates. Names, values and saved records
 * are all read by position.
 */
#include "backup/backup_definition_edit.h"

#include "project/schema_cache.h"
#include "table/date_reading.h"
#include "util/strings.h"

#include <algorithm>
#include <cmath>

namespace tessix {

namespace {

// Two dates closer than this compare as equal in currentValueDiffers.
constexpr double kDateTolerance = 1e-5;

// SQL Server's "int", or "integer" of the SQLite page (its integer type).
bool isIntegerType(std::string_view type) {
    return equalsIgnoreCase(type, "int") || equalsIgnoreCase(type, "integer");
}

bool isDateType(std::string_view type) {
    return equalsIgnoreCase(type, "datetime") || equalsIgnoreCase(type, "smalldatetime");
}

} // namespace

std::string fieldNameOfChoice(std::string_view choice) {
    // Returns the text before the first ":"; without one, substr(npos) keeps the whole choice.
    return std::string(choice.substr(0, choice.find(':')));
}

std::string backupFieldsFault(const SchemaCache& cache, const std::string& table,
                              const BackupFieldNames& names) {
    // Unknown names are reported before any type check, and only the first fault found is
    // returned. Blank names are not checked.
    for (const std::string& name : names)
        if (!trim(name).empty() && cache.getFieldType(table, trim(name)).empty())
            return "Unknown field: " + trim(name) + ". Consider refreshing the database schema.";
    if (const std::string id = trim(names[0]); !id.empty() && !isIntegerType(cache.getFieldType(table, id)))
        return "\"Backup ID\" should be an \"integer\" field";
    for (int date : {1, 2})
        if (const std::string name = trim(names[date]);
            !name.empty() && !isDateType(cache.getFieldType(table, name)))
            return "\"Backup date " + std::to_string(date) + "\" should be a \"datetime\" field";
    return {};
}

std::vector<std::string> overwrittenBackupFields(const BackupRecord& record, const BackupFieldNames& names) {
    std::vector<std::string> overwritten;
    for (size_t at = 0; at < names.size(); ++at) {
        const BackupField& field = record.fields[at];
        // These are the fields whose stored last value applyBackupFields would clear for the same
        // names.
        if (trim(names[at]) != field.name && !field.lastValue.empty())
            overwritten.push_back(field.name);
    }
    return overwritten;
}

void applyBackupFields(BackupRecord& record, const BackupRecord* saved, const BackupFieldNames& names,
                       bool skip) {
    for (size_t at = 0; at < names.size(); ++at) {
        BackupField& field = record.fields[at];
        const std::string name = trim(names[at]);
        if (name == field.name)
            continue;
        field.name = name;
        field.lastValue.clear();
        // A value is restored only when the saved record had this same name at this same position.
        if (saved && !name.empty() && saved->fields[at].name == name)
            field.lastValue = saved->fields[at].lastValue;
    }
    record.skip = skip;
}

BackupValuesCheck checkBackupValues(const std::array<std::string, 3>& typed) {
    BackupValuesCheck check;
    const std::string id = trim(typed[0]);
    // Only digits pass, so a sign is refused. An empty ID passes and is stored empty.
    if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        check.fault = "Please type a valid integer value in ID field";
        return check;
    }
    check.values[0] = id;
    for (int date : {1, 2}) {
        const std::string text = trim(typed[date]);
        if (text.empty())
            continue;
        const std::optional<DateValue> value = readIsoDateTime(text);
        if (!value) {
            check.fault = std::string("Please type a valid datetime value in the ") +
                          (date == 1 ? "1st" : "2nd") + " DateTime field";
            // On a fault, the values already checked stay set in the result.
            return check;
        }
        // An accepted date is rewritten in the format yyyy-mm-dd hh:nn:ss.zzz, whatever form was
        // typed.
        check.values[date] = formatDateTime(*value, "yyyy-mm-dd hh:nn:ss.zzz");
    }
    return check;
}

void resetBackupValues(std::vector<BackupRecord>& records) {
    for (BackupRecord& record : records)
        for (BackupField& field : record.fields)
            field.lastValue.clear();
}

void resetBackupFields(std::vector<BackupRecord>& records) {
    for (BackupRecord& record : records) {
        record.fields = {};
        record.skip = false;
    }
}

void setBackupDates(std::vector<BackupRecord>& records, DateValue date) {
    const std::string text = formatDateTime(date, "yyyy-mm-dd hh:nn:ss");
    for (BackupRecord& record : records)
        for (int at : {BackupRecord::Date1, BackupRecord::Date2})
            if (!record.fields[at].name.empty())
                record.fields[at].lastValue = text;
}

bool currentValueDiffers(const BackupField& field, bool isDate) {
    if (field.currentValue.empty())
        return false;
    if (!isDate)
        return field.currentValue != field.lastValue;
    const std::optional<DateValue> last = readIsoDateTime(field.lastValue);
    const std::optional<DateValue> current = readIsoDateTime(field.currentValue);
    // A date that cannot be read on either side counts as a change. Otherwise, two texts that read
    // as the same time within the tolerance do not count, even when they are written differently.
    if (!last || !current)
        return true;
    return std::fabs(*last - *current) > kDateTolerance;
}

} // namespace tessix

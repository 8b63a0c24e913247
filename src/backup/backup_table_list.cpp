/*
 * Converts between the agent's state text and the table list of BackupRecord rows. backupTableList
 * builds rows from the schema cache and fills them from the current state's sections, and the
 * session-text builders write the rows back out as section lines. applyCurrentValues lays a
 * read-only run's maximums over the rows, and unknownBackupTables finds sections the cache lacks.
 * Within a section, a value holding ":" is taken as a datetime and any other value as the integer
 * field.
 */
#include "backup/backup_table_list.h"

#include "backup/session_text.h"
#include "project/schema_cache.h"
#include "project/schema_names.h"
#include "util/ini_sections.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

constexpr std::string_view kSkipTable = "skip_table";
constexpr std::string_view kNoKey = "no_key";
// kEmptyBackupId and kEmptyDateTime are written for fields with no last value; kNeverSetDate marks
// an agent maximum that counts as empty.
constexpr std::string_view kEmptyBackupId = "-1";
constexpr std::string_view kEmptyDateTime = "1900-1-1 0:0:0";
constexpr std::string_view kNeverSetDate = "1900-01-01";

// A "name=value" line of a table's section.
struct FieldLine {
    std::string name;
    std::string value;
};

std::optional<FieldLine> fieldLine(std::string_view line) {
    // The first "=" splits the line, so a value may itself hold "="; lines without one, such as
    // "skip_table" or "no_key", give nothing.
    const size_t at = line.find('=');
    if (at == std::string_view::npos)
        return std::nullopt;
    return FieldLine{trim(line.substr(0, at)), trim(line.substr(at + 1))};
}

std::string tooManyIds(const std::string& table, const std::string& field) {
    return "more than 1 single-primary key fields found for table: " + table + ", field: " + field;
}

std::string tooManyDates(const std::string& table, const std::string& field) {
    return "more than 2 datetime fields found for table: " + table + ", field: " + field;
}

// The lines of a table's section of a state text without its marks.
std::vector<std::string> tableSection(const std::vector<std::string>& state, const std::string& table) {
    return readIniSection(state, "[" + table + "]");
}

// The section lines a table contributes to a session text, after its header.
std::vector<std::string> sessionLines(const BackupRecord& record, bool withSkip) {
    std::vector<std::string> lines;
    if (withSkip && record.skip)
        lines.emplace_back(kSkipTable);
    const BackupField& id = record.backupId();
    // A record without an integer field is written as "no_key" alone, even if datetime fields are
    // named.
    if (id.name.empty()) {
        lines.emplace_back(kNoKey);
        return lines;
    }
    // Field Id with no last value gives "Id=-1"; with last value 1234 it gives "Id=1234".
    lines.push_back(id.name + "=" + (id.lastValue.empty() ? std::string(kEmptyBackupId) : id.lastValue));
    for (int date : {BackupRecord::Date1, BackupRecord::Date2}) {
        const BackupField& field = record.fields[date];
        if (!field.name.empty())
            lines.push_back(field.name + "=" +
                            (field.lastValue.empty() ? std::string(kEmptyDateTime) : field.lastValue));
    }
    return lines;
}

} // namespace

std::string currentBackupState(std::string_view nextIncrementalState) {
    const std::string text = withoutStatePrefixes(nextIncrementalState);
    std::vector<std::string> lines = splitLines(text);
    // The state ends at its first empty line: lines a, b, empty, c give "a" CR LF "b".
    const auto blank =
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.empty(); });
    lines.erase(blank, lines.end());
    return join(lines, kCrLf);
}

std::vector<BackupRecord> backupTableList(std::string_view currentState, const SchemaCache& cache,
                                          const std::vector<std::string>& newBackupTables,
                                          BackupListNotes& notes) {
    std::vector<BackupRecord> records;
    for (const DatabaseObject& object : cache.objects())
        if (object.objectType == "T")
            records.push_back(
                {.tableName = object.objectName, .primaryKey = cache.getTablePrimaryKey(object.objectName)});
    for (const std::string& line : newBackupTables) {
        const std::string name = trim(line);
        // Blank names are skipped, and so are names the cache knows as tables, since those already
        // have a row.
        if (name.empty() || cache.isTable(name))
            continue;
        notes.logLines.push_back("new table in backup state: " + name + ". Please refresh schema");
        records.push_back({.tableName = name});
    }
    const std::vector<std::string> state = splitLines(currentState);
    for (BackupRecord& record : records) {
        int dates = 0;
        for (const std::string& line : tableSection(state, record.tableName)) {
            // Any line containing "skip_table" sets the flag, whether or not it also holds "=".
            if (contains(line, kSkipTable))
                record.skip = true;
            const std::optional<FieldLine> field = fieldLine(line);
            if (!field)
                continue;
            if (!contains(field->value, ":")) {
                if (!record.backupId().name.empty()) {
                    notes.warnings.push_back(tooManyIds(record.tableName, field->name));
                    continue;
                }
                // The first integer line wins and later ones are warned about; separators are
                // dropped, so "1,234" is kept as "1234".
                record.backupId() = {field->name, replaceAll(field->value, ",", ""), {}};
            } else if (dates == 2) {
                notes.warnings.push_back(tooManyDates(record.tableName, field->name));
            } else {
                // Datetime lines fill Date1, then Date2, in section order; a third is warned
                // about.
                record.fields[++dates] = {field->name, field->value, {}};
            }
        }
    }
    return records;
}

std::string incrementalListSessionText(const std::vector<BackupRecord>& records,
                                       std::string_view currentState) {
    const std::string jobId = readIniSectionValue(splitLines(currentState), "job_id");
    std::string text = "[job_type]\r\nincremental_backup\r\n[job_id]\r\n";
    text += (jobId.empty() ? std::string("0") : jobId) + "\r\n";
    for (const BackupRecord& record : records) {
        // Brackets are stripped before the header is built, so "Orders" and "[Orders]" both give
        // "[Orders]".
        text += "[" + stripBrackets(record.tableName) + "]\r\n";
        for (const std::string& line : sessionLines(record, true))
            text += line + "\r\n";
    }
    return text;
}

std::string customListSessionText(const std::vector<BackupRecord>& records) {
    std::vector<SessionTableSection> sections;
    for (const BackupRecord& record : records)
        if (!record.skip && !record.backupId().name.empty())
            sections.push_back({stripBrackets(record.tableName), sessionLines(record, false)});
    return customSessionText(sections);
}

void applyCurrentValues(std::vector<BackupRecord>& records, std::string_view maxValuesText,
                        BackupListNotes& notes) {
    const std::vector<std::string> state = splitLines(withoutStatePrefixes(maxValuesText));
    for (BackupRecord& record : records) {
        // All current values are cleared first, so a table the reply does not list shows none
        // afterwards.
        for (BackupField& field : record.fields)
            field.currentValue.clear();
        int dates = 0;
        for (const std::string& line : tableSection(state, record.tableName)) {
            if (contains(line, kSkipTable))
                record.skip = true;
            const std::optional<FieldLine> found = fieldLine(line);
            if (!found)
                continue;
            int index = BackupRecord::BackupId;
            if (contains(found->value, ":")) {
                if (dates == 2) {
                    notes.warnings.push_back(tooManyDates(record.tableName, found->name));
                    continue;
                }
                // The index follows the reply's order, not the names of the record's fields, so
                // the reply's first datetime lands in Date1 whatever its name.
                index = ++dates;
            }
            BackupField& field = record.fields[index];
            // A name that is equal but for case keeps the record's spelling; a different name
            // replaces it, while the field's last value stays.
            if (!equalsIgnoreCase(field.name, found->name))
                field.name = found->name;
            // A value holding "1900-01-01" counts as no maximum; other values lose their commas,
            // so "12,345" shows as "12345".
            field.currentValue =
                contains(found->value, kNeverSetDate) ? std::string() : replaceAll(found->value, ",", "");
        }
    }
}

std::vector<std::string> unknownBackupTables(std::string_view nextSessionText, const SchemaCache& cache) {
    static const std::vector<std::string> kHeaders = {"[job_id]", "[max_values]", "[progress details]",
                                                      "[debug messages]"};
    std::vector<std::string> unknown;
    for (const std::string& line : splitLines(withoutStatePrefixes(nextSessionText))) {
        const std::string entry = trim(line);
        // Only bracketed lines are table headers, and the listed non-table headers are passed
        // over.
        if (!entry.starts_with("[") || std::find(kHeaders.begin(), kHeaders.end(), entry) != kHeaders.end())
            continue;
        const std::string name = stripBrackets(entry);
        // Each unknown name is kept once, at its first place.
        if (!cache.isTable(name) && std::find(unknown.begin(), unknown.end(), name) == unknown.end())
            unknown.push_back(name);
    }
    return unknown;
}

} // namespace tessix

#pragma once

#include "agent/backup/backup_file_names.h"
#include "util/error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// A session text that a run cannot take; the message is the reply's error text.
class SessionError : public Error {
public:
    using Error::Error;
};

// A date-time update field: its name, the value reached by the previous run as the session gives it, and
// the current maximum ("yyyy-MM-dd HH:mm:ss.fff") once it was read.
struct UpdateField {
    std::string name;
    std::string lastValue;
    std::string maximum;
};

// What a table's section says: the integer row-id field (empty: none, no rows are taken), the row id the
// previous run reached and the date-time update fields.
struct TableDefinition {
    std::string rowIdField;
    std::int64_t rowIdFrom = 0;
    std::vector<UpdateField> updateFields;
};

// The state a desktop hands to a run: ini-like lines whose sections are "[job_type]", "[job_id]",
// "[container_tables]" and one "[" + table + "]" per table with a definition.
class SessionText {
public:
    explicit SessionText(std::string_view text);

    // The lines under the header "[" + name + "]" (exact, case-sensitive), blank lines skipped.
    std::vector<std::string> sectionLines(std::string_view name) const;
    // Those lines joined by LF and trimmed.
    std::string sectionText(std::string_view name) const;

    BackupType type() const;
    // The job id of this run: the previous incremental run's plus one, 0 when it is missing or no
    // number, and always 0 for a custom run.
    std::int64_t jobId() const;

private:
    std::vector<std::string> m_lines;
};

// A date-time as a session or a database gives it ("1900-1-1 00:00:00", "2024-03-05 10:20:30.125", a "T"
// in place of the blank) as "yyyy-MM-ddTHH:mm:ss.fff", the form both pages read as a statement parameter;
// empty when it is no valid date-time.
std::string statementDateTime(std::string_view text);

// The same value as "yyyy-MM-dd HH:mm:ss.fff"; empty when it is no valid date-time.
std::string sessionDateTime(std::string_view text);

// The definition text of a table's section: "no_key" removed, and a bare row-id value (no "=") made a value
// of the field "id".
std::string definitionText(std::string_view sectionText);

// Reads a definition text (lower-cased as a whole): the first line is the row-id field with its value
// ("field" alone means "field=0"), every further line an update field ("field" alone means it was never
// set). Throws SessionError for a first line that holds a date-time or no integer, and for an update field
// whose value is no date-time.
TableDefinition parseDefinition(const std::string& table, std::string_view text);

} // namespace tessix

/*
 * Parses the session text a desktop hands to a run and the date-times and table definitions it
 * carries. SessionText keeps the trimmed text as lines and reads sections by their exact bracketed
 * header; type() and jobId() are built on sectionText. parseDefinition checks each update field
 * with statementDateTime, which uses the same loose parser that sessionDateTime uses. Only the
 * pattern handed to formatDateTime differs between those two formatters.
 */
#include "agent/backup/session_text.h"

#include "util/date_time.h"
#include "util/ini_sections.h"
#include "util/strings.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace tessix {

namespace {

// Stands in as the last value of an update field whose line holds no "=", and parses like any
// other value of that field.
constexpr std::string_view kNeverSet = "1900-1-1 00:00:00";

// Reads up to `maxDigits` digits at `at`; nothing when there is none.
std::optional<int> number(std::string_view text, std::size_t& at, std::size_t maxDigits) {
    std::size_t start = at;
    int value = 0;
    // Stops after maxDigits even if more digits follow. For example, "20245-1-1" reads the year
    // 2024 and leaves '5' where a "-" is expected, so the whole text is rejected.
    while (at < text.size() && at - start < maxDigits && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    if (at == start)
        return std::nullopt;
    return value;
}

// y-M-d, then optionally a blank or "T" and H:m[:s[.f]], nothing after; finer digits than milliseconds are
// dropped.
std::optional<DateValue> looseDateTime(std::string_view text) {
    struct Field {
        std::string_view separators; // one of them stands before the field
        std::size_t digits;
    };
    // One entry per part, in order: year, month, day, hour, minute, second and fraction. Each
    // holds its digit limit and the characters allowed right before it. "t" is accepted as well as
    // "T" because parseDefinition lower-cases its whole text before the values get here.
    static constexpr Field kFields[] = {{"", 4},  {"-", 2}, {"-", 2}, {" Tt", 2},
                                        {":", 2}, {":", 2}, {".", 3}};
    constexpr std::size_t kFraction = 6;
    text = trimView(text);
    int values[std::size(kFields)] = {};
    std::size_t at = 0;
    std::size_t field = 0;
    // Stops at the first field the text does not reach, leaving later values 0. For example,
    // "2024-03-05 10:20" ends with field 5, and the second and fraction stay 0.
    for (; field < std::size(kFields) && at < text.size(); ++field) {
        // The loop condition ensures `at` is inside the text here, so the separator read cannot
        // run past its end.
        if (field > 0 && kFields[field].separators.find(text[at++]) == std::string_view::npos)
            return std::nullopt;
        std::size_t start = at;
        std::optional<int> value = number(text, at, kFields[field].digits);
        if (!value)
            return std::nullopt;
        values[field] = *value;
        if (field != kFraction)
            continue;
        // Scales a short fraction to milliseconds: ".5" gives 500, ".12" gives 120 and ".125"
        // stays 125.
        for (std::size_t digits = at - start; digits < 3; ++digits)
            values[field] *= 10;
        // Skips digits beyond the third, so ".1234567" keeps 123 and the check after the loop
        // still sees the text as fully consumed.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
    }
    // A date needs its day, and an hour its minutes.
    if (at != text.size() || field < 3 || field == 4)
        return std::nullopt;
    return encodeDateTime({values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
}

std::string formatted(std::string_view text, std::string_view pattern) {
    std::optional<DateValue> value = looseDateTime(text);
    // An unparsable text yields an empty string, which is the "no valid date-time" result that
    // callers test for.
    return value ? formatDateTime(*value, pattern) : std::string();
}

} // namespace

// Trimming the whole text first means leading or trailing blank lines produce no lines of their
// own.
SessionText::SessionText(std::string_view text) : m_lines(splitLines(trimView(text))) {}

std::vector<std::string> SessionText::sectionLines(std::string_view name) const {
    // The header is built exactly, with no case folding or trimming of `name`.
    return readIniSection(m_lines, "[" + std::string(name) + "]");
}

std::string SessionText::sectionText(std::string_view name) const {
    return trim(join(sectionLines(name), "\n"));
}

BackupType SessionText::type() const {
    return backupTypeOf(sectionText("job_type"));
}

std::int64_t SessionText::jobId() const {
    if (type() == BackupType::Custom)
        return 0;
    // Reads the previous run's id from "[job_id]". For example, "41" makes this run 42.
    std::optional<std::int64_t> previous = parseInt(sectionText("job_id"));
    // Refusing the largest value keeps the +1 below from overflowing. That case, like a missing or
    // non-numeric id, yields 0.
    if (!previous || *previous == std::numeric_limits<std::int64_t>::max())
        return 0;
    return *previous + 1;
}

std::string statementDateTime(std::string_view text) {
    return formatted(text, "yyyy-mm-ddThh:nn:ss.zzz");
}

std::string sessionDateTime(std::string_view text) {
    return formatted(text, "yyyy-mm-dd hh:nn:ss.zzz");
}

std::string definitionText(std::string_view sectionText) {
    // Removes every "no_key" before the "=" test. For example, "no_key\n17" becomes "17" and then
    // "id=17", while a text left empty stays empty.
    std::string text = trim(replaceAll(sectionText, "no_key", ""));
    if (!text.empty() && !contains(text, "="))
        text = "id=" + text;
    return text;
}

TableDefinition parseDefinition(const std::string& table, std::string_view text) {
    TableDefinition definition;
    std::vector<std::string> lines;
    // Lower-cases the whole text, names and values alike, and drops lines that are blank after
    // trimming.
    for (const std::string& line : splitLines(toLowerAscii(trimView(text))))
        if (!trim(line).empty())
            lines.push_back(trim(line));
    // Returns an empty rowIdField in this case, so the table has no row-id field.
    if (lines.empty())
        return definition;

    std::string first = lines[0];
    // Two colons mark a time of day, as in "10:20:30", which is refused as a row-id value.
    if (std::count(first.begin(), first.end(), ':') >= 2)
        throw SessionError("error: table first update field should be integer, not a datetime, table=" +
                           table);
    if (!contains(first, "="))
        first += "=0";
    // Needs exactly one "=", so "id=5=6" throws below.
    std::vector<std::string> parts = split(first, '=');
    if (parts.size() != 2)
        throw SessionError("error: table first field format incorrect. '=' not found in: " + first +
                           ", table=" + table);
    std::optional<std::int64_t> from = parseInt(parts[1]);
    if (!from)
        throw SessionError("error: table first field format incorrect. could not parse integer: " + parts[1] +
                           ", table=" + table);
    definition.rowIdField = trim(parts[0]);
    definition.rowIdFrom = *from;

    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A bare name such as "updated_at" becomes "updated_at=1900-1-1 00:00:00".
        std::string line = contains(lines[i], "=") ? lines[i] : lines[i] + "=" + std::string(kNeverSet);
        std::vector<std::string> field = split(line, '=');
        if (field.size() != 2)
            throw SessionError("error: table " + table + " datelineAr.Length != 2");
        if (statementDateTime(field[1]).empty())
            throw SessionError("error: table " + table + " update field " + trim(field[0]) +
                               " holds no date-time: " + trim(field[1]));
        // The maximum is left empty here and filled in once it has been read.
        definition.updateFields.push_back({trim(field[0]), trim(field[1]), {}});
    }
    return definition;
}

} // namespace tessix

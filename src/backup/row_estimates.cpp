/*
 * Estimates each table's new rows by subtracting the session's last value of a field from that
 * field's current maximum. The maximum-values text is walked line by line, with the last "[table]"
 * header naming the table that each "field=value" line belongs to.
 */
#include "backup/row_estimates.h"

#include "backup/session_text.h"
#include "util/ini_sections.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

// The value of `field` in the table's section of the session, 0 when it has none.
std::int64_t lastValue(const std::vector<std::string>& session, const std::string& table,
                       std::string_view field) {
    // The first line of the section whose name matches the field, ignoring case, decides; a value
    // that is no integer counts as 0.
    for (const std::string& line : readIniSection(session, "[" + table + "]")) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equalsIgnoreCase(trim(line.substr(0, equals)), field))
            return parseInt(line.substr(equals + 1)).value_or(0);
    }
    return 0;
}

} // namespace

std::map<std::string, std::int64_t> rowEstimates(std::string_view sessionText,
                                                 std::string_view maxValuesText) {
    const std::vector<std::string> session = splitLines(sessionText);
    std::map<std::string, std::int64_t> estimates;
    std::string table;
    // The "..." prefixes are removed first, so headers and field lines can be recognised after
    // trimming.
    for (const std::string& stateLine : splitLines(withoutStatePrefixes(maxValuesText))) {
        const std::string line = trim(stateLine);
        if (line.starts_with("[") && line.ends_with("]")) {
            table = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t equals = line.find('=');
        // Lines before any header are skipped. Once a table has an estimate, its later lines are
        // skipped, so only its first field with an integer maximum counts. A datetime line does
        // not parse, so it is passed over.
        if (table.empty() || equals == std::string::npos || estimates.contains(table))
            continue;
        const std::string field = line.substr(0, equals);
        const std::optional<std::int64_t> maximum = parseInt(line.substr(equals + 1));
        if (maximum)
            estimates[table] = std::max<std::int64_t>(0, *maximum - lastValue(session, table, field));
    }
    return estimates;
}

} // namespace tessix

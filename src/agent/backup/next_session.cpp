/*
 * Builds the next-session text from the tables' state after their maxima were read, writing every
 * line through addLine.
 */
#include "agent/backup/next_session.h"

#include "agent/backup/backup_file_names.h"
#include "util/strings.h"

namespace tessix {

namespace {

void addLine(std::string& text, std::string_view line) {
    text += "...";
    text += line;
    text += kCrLf;
}

} // namespace

std::string nextSessionText(const std::vector<TableState>& tables, std::optional<std::int64_t> jobId,
                            bool readOnly) {
    std::string text;
    if (jobId) {
        addLine(text, "[job_id]");
        addLine(text, jobIdText(*jobId));
    }
    if (readOnly)
        addLine(text, "[max_values]");
    for (const TableState& table : tables) {
        if (table.skipped) {
            for (const std::string& line : table.previousState)
                addLine(text, line);
            continue;
        }
        if (!table.hasRowIdField())
            continue;
        addLine(text, "[" + table.name + "]");
        // Example: table orders with row-id field id at 345 gives "...[orders]" and "...id=345",
        // then one "...name=maximum" line per update field.
        addLine(text, table.definition.rowIdField + "=" + std::to_string(table.rowIdTo));
        for (const UpdateField& field : table.definition.updateFields) {
            // An empty maximum is left by a table that failed the probe. The first such field
            // throws, and the text built so far is dropped.
            if (field.maximum.empty())
                throw SessionError("error: table " + table.name + " date_range does not have '..'");
            addLine(text, field.name + "=" + field.maximum);
        }
    }
    return text;
}

} // namespace tessix

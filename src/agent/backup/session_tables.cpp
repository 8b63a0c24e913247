/*
 * Turns the session text into one TableState per table. A section is either marked skip_table,
 * holds an explicit definition, or, when it has neither, gets one detected from the table's
 * columns. A detected definition is written out as definition text and parsed like a given one.
 */
#include "agent/backup/session_tables.h"

#include "util/strings.h"

namespace tessix {

namespace {

std::string rowIdField(Page& page, const BackupQueries& queries, const std::string& table) {
    std::vector<std::string> key = queries.primaryKeyColumns(page, table);
    // A single-column key is used only when it is an integer. A non-integer one gives no row-id
    // field without trying the candidate names. The candidates are tried in order only when the
    // key has no columns or several.
    if (key.size() == 1)
        return queries.hasIntegerColumn(page, table, key[0]) ? key[0] : std::string();
    for (const char* candidate : {"rowid", "id", "row"})
        if (queries.hasIntegerColumn(page, table, candidate))
            return candidate;
    return {};
}

// The definition text of the detected fields, as a session would give it for a first run.
std::string detectedText(const TableDefinition& detected) {
    std::string text = detected.rowIdField + "=0";
    for (const UpdateField& field : detected.updateFields)
        text += "\n" + field.name + "=" + field.lastValue;
    return text;
}

TableState tableState(Page& page, const BackupQueries& queries, const SessionText& session,
                      const std::string& table) {
    TableState state;
    state.name = table;
    std::string section = session.sectionText(table);
    // The marker may stand anywhere in the section. Only an incremental run hands the section
    // back, behind "[table]" and "no_action_taken". Other runs get an empty definition, which
    // later steps pass by as a table without a row-id field.
    if (contains(section, "skip_table")) {
        if (session.type() == BackupType::Incremental) {
            state.skipped = true;
            state.previousState = {"[" + table + "]", "no_action_taken"};
            for (const std::string& line : splitLines(section))
                state.previousState.push_back(line);
        }
        return state;
    }
    std::string text = definitionText(section);
    if (text.empty()) {
        std::optional<TableDefinition> detected = detectDefinition(page, queries, table);
        // With no row-id field found, the table keeps an empty definition.
        if (!detected)
            return state;
        // The row id starts at 0, so the first run takes every row with a positive id.
        text = detectedText(*detected);
    }
    state.definition = parseDefinition(table, text);
    return state;
}

} // namespace

std::optional<TableDefinition> detectDefinition(Page& page, const BackupQueries& queries,
                                                const std::string& table) {
    TableDefinition definition;
    definition.rowIdField = rowIdField(page, queries, table);
    if (definition.rowIdField.empty())
        return std::nullopt;
    for (const char* candidate : {"input_date", "inputdate", "updated_dt", "updatedate"})
        if (queries.hasDateTimeColumn(page, table, candidate))
            definition.updateFields.push_back({candidate, "1900-1-1 00:00:00", {}});
    return definition;
}

std::vector<TableState> sessionTables(Page& page, const BackupQueries& queries, const SessionText& session,
                                      const std::vector<std::string>& tables) {
    std::vector<TableState> states;
    for (const std::string& table : tables)
        states.push_back(tableState(page, queries, session, table));
    return states;
}

} // namespace tessix

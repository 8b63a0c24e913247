/*
 * Writes the scripts that make a target database like the source for one object. For a table,
 * missingColumns collects the source's column lines that the target lacks and columnListLines cuts
 * their trailing comma. buildTableUpdateScript wraps those lines in an "alter table" or "create
 * table" statement and adds an agent command when the primary keys differ. Any other object
 * becomes its source text turned into an "alter".
 */
#include "compare/update_script.h"

#include "compare/column_line.h"
#include "project/ddl_index.h"
#include "project/schema_names.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

std::string bracketed(std::string_view name) {
    // A "]" inside the name is doubled, so "a]b" becomes "[a]]b]".
    return "[" + replaceAll(name, "]", "]]") + "]";
}

// The source's column lines that the target lacks, as the script adds them ("definition, ").
std::vector<std::string> missingColumns(const std::vector<std::string>& sourceLines,
                                        const std::vector<std::string>& targetLines) {
    std::vector<std::string> targetNames;
    for (const std::string& line : targetLines)
        if (isColumnLine(line))
            targetNames.push_back(toLowerAscii(stripBrackets(columnNameOf(line))));
    std::vector<std::string> missing;
    for (const std::string& line : sourceLines) {
        if (!isColumnLine(line))
            continue;
        const std::string name = toLowerAscii(stripBrackets(columnNameOf(line)));
        if (std::find(targetNames.begin(), targetNames.end(), name) == targetNames.end())
            missing.push_back(columnDefinition(line) + ", ");
    }
    return missing;
}

// The column lines joined, trimmed and without their last ",", cut into lines again.
std::vector<std::string> columnListLines(const std::vector<std::string>& columns) {
    // Trimming removes the blank left by the last ", " so that its comma is the final character:
    // {"a int, ", "b int, "} gives the lines "a int, " and "b int".
    std::string joined = trim(join(columns, kCrLf));
    if (joined.ends_with(','))
        joined.pop_back();
    return splitLines(joined);
}

} // namespace

std::vector<std::string> buildTableUpdateScript(std::string_view table,
                                                const std::vector<std::string>& sourceLines,
                                                const std::vector<std::string>& targetLines) {
    std::vector<std::string> script;
    const std::vector<std::string> missing = missingColumns(sourceLines, targetLines);
    if (!missing.empty()) {
        script = columnListLines(missing);
        // A target without lines has no such table, so the columns form a new table instead of an
        // addition.
        if (targetLines.empty()) {
            script.insert(script.begin(), "create table " + bracketed(table) + " (");
            script.push_back(")");
        } else {
            script.insert(script.begin(), "alter table " + bracketed(table) + " Add");
        }
    }
    const std::string sourceKey = primaryKeyOf(sourceLines);
    // A target without a key gives an empty string, so any source key then produces the command;
    // an empty source key never does, and this step runs even when no columns are missing.
    if (!sourceKey.empty() && !equalsIgnoreCase(sourceKey, primaryKeyOf(targetLines))) {
        script.push_back("--new command");
        script.push_back("tessix set_primary_key " + std::string(table) + "|" + sourceKey);
    }
    return script;
}

std::vector<std::string> buildUpdateScript(std::string_view kind, std::string_view name,
                                           std::string_view sourceText, std::string_view targetText) {
    // Only tables use the name: it is bracketed again in DDL statements and written without
    // brackets in the agent command.
    const std::string table = stripBrackets(name);
    if (kind == kKindTable)
        return buildTableUpdateScript(table, splitLines(sourceText), splitLines(targetText));
    return splitLines(alterInsteadOfCreate(std::string(sourceText)));
}

// Every line, including the last, gets CR LF; no lines give an empty text.
std::string scriptText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += kCrLf;
    }
    return text;
}

} // namespace tessix

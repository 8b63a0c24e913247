/*
 * Generates insert and update scripts from TAB-separated text. generateBatchEditSql reads the
 * table name and the header, finds the primary key column through the lookup, brackets names that
 * are not plain identifiers, and hands every well-formed row to a StatementWriter, which appends
 * that row's statements to the outcome's lines. Bad rows are collected as messages and the run
 * goes on; a missing table or key column ends it early. writeBatchEditTsv writes the file a user
 * edits to make such input.
 */
#include "workspace/results/tsv_batch_edit.h"

#include "project/settings_folder.h"
#include "table/tsv_export.h"
#include "util/file_names.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <cctype>
#include <optional>

namespace tessix {

namespace {

constexpr std::string_view kAutoRowId = "AutoRowId";

bool isNameStart(unsigned char c) {
    // Any byte of 0x80 or above counts as a name character, so every byte of a UTF-8 letter such
    // as "ö" passes.
    return std::isalpha(c) || c == '_' || c == '#' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
    return isNameStart(c) || std::isdigit(c) || c == '@' || c == '$';
}

// A regular identifier ("Name", "_x1", "Größe") or one already in brackets without a "]" inside.
bool isWrittenName(std::string_view part) {
    // Needs at least one character between the brackets; "[]" falls through and fails the
    // first-character test.
    if (part.size() > 2 && part.front() == '[' && part.back() == ']')
        return part.substr(1, part.size() - 2).find(']') == std::string_view::npos;
    if (part.empty() || !isNameStart(static_cast<unsigned char>(part.front())))
        return false;
    for (char c : part)
        if (!isNameChar(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The name as typed when each of its dotted parts is a regular or bracketed identifier ("dbo.Orders",
// "[Order Details]"); otherwise the whole name in brackets, so that no name can change the statement.
// A name holding the statement marker is refused even in brackets: the agent cuts scripts at it.
std::string nameInStatement(const std::string& name) {
    if (contains(name, kNewCommandMarker))
        return quoteSqlIdentifier(name);
    // A dot inside brackets still splits: "[Order.Details]" gives "[Order" and "Details]", neither
    // passes, so the whole name is bracketed.
    for (std::string_view part : splitView(name, "."))
        if (!isWrittenName(part))
            return quoteSqlIdentifier(name);
    return name;
}

// A header item: "Name:WideString:50" -> "Name".
std::string headerName(std::string_view item) {
    std::string_view name = trimView(item);
    return trim(name.substr(0, name.find(':')));
}

// The cell as the export wrote it, with its line breaks and TABs back.
std::string cellValue(std::string_view item) {
    std::string value = replaceAll(item, "<br>", kCrLf);
    value = replaceAll(value, "<ln>", kCrLf);
    return replaceAll(value, "<tab>", "\t");
}

struct Header {
    std::vector<std::string> names; // as written in statements
    // Index into names of the column that matches the table's primary key.
    std::size_t keyIndex = 0;
    bool skipFirst = false; // the first column is AutoRowId
};

class StatementWriter {
public:
    StatementWriter(const BatchEditOptions& options, std::string table, std::string key, Header header)
        : m_options(options), m_table(std::move(table)), m_key(std::move(key)), m_header(std::move(header)) {}

    void writeRow(const std::vector<std::string>& values, std::vector<std::string>& out) const {
        // Rows reach here only with exactly one value per header name, so keyIndex is in range.
        const std::string& keyValue = values[m_header.keyIndex];
        if (m_options.generateInsert) {
            std::vector<std::string> names;
            std::vector<std::string> literals;
            for (std::size_t c = firstColumn(); c < values.size(); ++c) {
                names.push_back(m_header.names[c]);
                literals.push_back(unicodeLiteral(values[c]));
            }
            out.push_back("insert into " + m_table + " (" + join(names, ", ") + ") ");
            out.push_back("  select " + join(literals, ", "));
            out.push_back("  where not exists (select * from " + m_table + " where " + m_key + "=" +
                          sqlTextLiteral(keyValue, m_options.dialect, false) + ")");
        }
        if (m_options.generateUpdate) {
            std::vector<std::string> assignments;
            // The key column is left out of the set list because it identifies the row in the
            // where clause.
            for (std::size_t c = firstColumn(); c < values.size(); ++c)
                if (c != m_header.keyIndex)
                    assignments.push_back(m_header.names[c] + " = " + unicodeLiteral(values[c]));
            out.push_back("update " + m_table + " set ");
            out.push_back("  " + join(assignments, ", "));
            out.push_back("  where " + m_key + "=" + unicodeLiteral(keyValue));
        }
    }

private:
    std::size_t firstColumn() const { return m_header.skipFirst ? 1 : 0; }
    std::string unicodeLiteral(const std::string& value) const {
        return sqlTextLiteral(value, m_options.dialect);
    }

    const BatchEditOptions& m_options;
    std::string m_table;
    std::string m_key;
    Header m_header;
};

} // namespace

BatchEditOutcome generateBatchEditSql(const std::vector<std::string>& input, const BatchEditOptions& options,
                                      const PrimaryKeyLookup& primaryKeyOf) {
    BatchEditOutcome outcome;
    if (input.empty())
        return outcome;
    std::size_t next = 0;
    std::string table = trim(options.updateTable);
    // A first line without any TAB names the table and overrides the options' update table; a
    // one-column header has no TAB either, so it would be taken as the table name.
    if (!contains(input.front(), "\t"))
        table = trim(input[next++]);
    if (table.empty()) {
        outcome.messages.push_back("import table not specified (input first line or table update editbox)");
        return outcome;
    }
    const std::string key = primaryKeyOf(table);
    // No key, or no header line, ends quietly: no message is added and replacesOutput stays false.
    if (key.empty() || next == input.size())
        return outcome;
    // Set before the header is checked, so the missing-key-column message below also replaces the
    // output.
    outcome.replacesOutput = true;

    Header header;
    for (std::string_view item : splitView(input[next++], "\t"))
        header.names.push_back(headerName(item));
    std::optional<std::size_t> keyIndex;
    // The first column whose name equals the key, ignoring letter case, is taken.
    for (std::size_t c = 0; c < header.names.size() && !keyIndex; ++c)
        if (equalsIgnoreCase(header.names[c], key))
            keyIndex = c;
    if (!keyIndex) {
        outcome.messages.push_back("Could not find primary key " + key + ", in input fields");
        return outcome;
    }
    header.keyIndex = *keyIndex;
    // Decided on the raw header name before quoting; the key was found, so names is not empty.
    header.skipFirst = equalsIgnoreCase(header.names.front(), kAutoRowId);
    const std::size_t columnCount = header.names.size();
    for (std::string& name : header.names)
        name = nameInStatement(name);
    // The key is written as the lookup returned it, not as the header spelled it.
    const StatementWriter writer(options, nameInStatement(table), nameInStatement(key), std::move(header));

    for (; next < input.size(); ++next) {
        const std::string& line = input[next];
        if (trimView(line).empty())
            continue;
        std::vector<std::string> values;
        // Each item is trimmed before its markers are decoded, so spaces at a value's ends are
        // lost while a CR LF from "<br>" at an end survives.
        for (std::string_view item : splitView(line, "\t"))
            values.push_back(cellValue(trimView(item)));
        // Example: a header of 3 names and a row "1\tA" give 2 values, so the row is reported and
        // skipped.
        if (values.size() != columnCount) {
            outcome.messages.push_back("number of values <> number of fields in line: " + line);
            continue;
        }
        writer.writeRow(values, outcome.lines);
    }
    return outcome;
}

std::string writeBatchEditTsv(const Table& table) {
    const std::string path = temporaryFolder() + timeStampedFileName("export.tsv");
    writeTextFileUtf8(path, tsvExportText(table));
    return path;
}

} // namespace tessix

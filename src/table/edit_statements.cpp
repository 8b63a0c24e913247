/*
 * Builds the SQL text that writes a table's edits back to its database. It covers insert, update
 * and delete statements for single rows, whole scripts for every row of a Table, and a change
 * script from a delta of row states. Key columns come from target.primaryKey, matched to trimmed
 * column names regardless of case, and the AutoRowId column is never written. Names pass through
 * identifier, values through sqlLiteral for the target's dialect, and addStatement puts
 * kStatementSeparatorLine before every statement.
 */
#include "table/edit_statements.h"

#include "table/sql_text.h"
#include "util/error.h"
#include "util/strings.h"

#include <cctype>

namespace tessix {

namespace {

constexpr std::string_view kAutoRowId = "AutoRowId";

bool isPlainName(std::string_view name) {
    // A plain name is letters, digits and underscores as the current C locale classifies them,
    // with no leading digit: "order_2" qualifies, "2nd" and "first name" do not.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// A PHP agent's database does not read brackets; names that need none go bare there, the others stay quoted
// so that no name can change the statement.
std::string identifier(const EditTarget& target, std::string_view name) {
    if (target.phpAgent && isPlainName(name))
        return std::string(name);
    return quoteSqlIdentifier(name);
}

bool isKeyColumn(const EditTarget& target, const Column& column) {
    // Both sides are trimmed and compared regardless of case, so a key " ID" matches a column
    // "id".
    for (const std::string& key : target.primaryKey)
        if (equalsIgnoreCase(trimView(key), trimView(column.name)))
            return true;
    return false;
}

bool isAutoRowId(const Column& column) {
    return equalsIgnoreCase(column.name, kAutoRowId);
}

// The columns an insert writes: all but AutoRowId, and the key columns only when the target inserts them.
std::vector<std::size_t> insertedColumns(const EditTarget& target, const std::vector<Column>& columns) {
    std::vector<std::size_t> indices;
    // With insertPrimaryKey false the key columns are left to the database; AutoRowId is dropped
    // either way.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (!isAutoRowId(columns[c]) && (target.insertPrimaryKey || !isKeyColumn(target, columns[c])))
            indices.push_back(c);
    return indices;
}

std::string columnList(const EditTarget& target, const std::vector<Column>& columns,
                       const std::vector<std::size_t>& indices, std::string_view separator) {
    std::vector<std::string> names;
    for (std::size_t c : indices)
        names.push_back(identifier(target, columns[c].name));
    return join(names, separator);
}

std::size_t keyColumnIndex(const EditTarget& target, const std::vector<Column>& columns,
                           const std::string& key) {
    std::optional<std::size_t> index = findColumn(columns, key);
    // A key name with no column stops the statement, with the full key text in the message.
    if (!index)
        throw Error("defined key " + key +
                    " not in list of fields. complete primary key= " + target.primaryKeyText);
    return *index;
}

std::string keyConditionJoinedBy(const EditTarget& target, const std::vector<Column>& columns,
                                 const std::vector<Value>& row, std::string_view separator) {
    std::vector<std::string> terms;
    // Adds one equality term per key name, in primaryKey order.
    for (const std::string& key : target.primaryKey) {
        std::size_t c = keyColumnIndex(target, columns, key);
        terms.push_back(identifier(target, columns[c].name) + "=" +
                        sqlLiteral(columns[c], row[c], target.dialect));
    }
    return "where " + join(terms, separator);
}

void addStatement(std::vector<std::string>& lines, std::string statement) {
    // The separator comes first, so each statement in the list is preceded by its separator line.
    lines.emplace_back(kStatementSeparatorLine);
    lines.push_back(std::move(statement));
}

} // namespace

std::string keyCondition(const EditTarget& target, const std::vector<Column>& columns,
                         const std::vector<Value>& row) {
    return keyConditionJoinedBy(target, columns, row, " AND ");
}

std::string updateStatementOfChange(const EditTarget& target, const std::vector<Column>& columns,
                                    const std::vector<Value>& before, const std::vector<Value>& after) {
    std::vector<std::string> assignments;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (isAutoRowId(columns[c]))
            continue;
        // Columns are compared through comparisonText, so values whose texts match count as
        // unchanged.
        std::string oldText = comparisonText(columns[c], before[c]);
        std::string newText = comparisonText(columns[c], after[c]);
        // A column whose new text is "[null]" is left out of the update, as is an unchanged one.
        if (newText == "[null]" || newText == oldText)
            continue;
        // Key values identify the row in the where clause, so a change to one throws instead of
        // producing an update.
        if (isKeyColumn(target, columns[c]))
            throw Error("Error: Primary key " + columns[c].name + " has been modified from " + oldText +
                        " to " + newText);
        assignments.push_back(identifier(target, columns[c].name) + "=" +
                              sqlLiteral(columns[c], after[c], target.dialect));
    }
    // An empty result tells changeScriptOfDelta that the row has nothing to write.
    if (assignments.empty())
        return {};
    // The where clause takes key values from the before row, which still name the stored row.
    return "update " + identifier(target, target.tableName) + " set " + join(assignments, " , ") + " " +
           keyCondition(target, columns, before);
}

std::string insertStatementOfRow(const EditTarget& target, const std::vector<Column>& columns,
                                 const std::vector<Value>& row) {
    std::vector<std::size_t> indices = insertedColumns(target, columns);
    // indices fixes one order for both the column list and the select's literals.
    return "insert into " + identifier(target, target.tableName) + " ( " +
           columnList(target, columns, indices, ", ") + " ) " +
           selectOfRow(columns, row, indices, target.dialect);
}

std::string deleteStatementOfRow(const EditTarget& target, const std::vector<Column>& columns,
                                 const std::vector<Value>& row) {
    return "delete from " + identifier(target, target.tableName) + "  " + keyCondition(target, columns, row);
}

ChangeScript changeScriptOfDelta(const EditTarget& target, const Delta& delta, bool identityInsert,
                                 const std::function<void(int, int)>& progress) {
    ChangeScript script;
    // For SQL Server this line comes first, ahead of every separator.
    if (identityInsert && target.dialect == SqlDialect::SqlServer)
        script.lines.push_back("set identity_insert " + quoteSqlIdentifier(target.tableName) + " on");
    if (delta.rows.empty())
        throw Error("No updates performed");
    int taken = 0;
    for (std::size_t i = 0; i < delta.rows.size(); ++i) {
        const std::string& state = delta.rowStates[i];
        const std::vector<Value>& row = delta.rows[i];
        // Inserted and deleted rows stand alone; an original row must be directly followed by its
        // modified row, and the pair yields one update.
        if (state == kRowStateInserted) {
            addStatement(script.lines, insertStatementOfRow(target, delta.columns, row));
        } else if (state == kRowStateDeleted) {
            addStatement(script.lines, deleteStatementOfRow(target, delta.columns, row));
        } else if (state == kRowStateOriginal) {
            std::string next = i + 1 < delta.rows.size() ? delta.rowStates[i + 1] : std::string();
            if (next != kRowStateModified)
                throw Error("Updated row expected. Found rowstate=" + next);
            std::string update = updateStatementOfChange(target, delta.columns, row, delta.rows[i + 1]);
            // A pair with nothing to write is recorded by its key values instead of a statement.
            if (update.empty())
                script.unwritableRows.push_back(keyValueText(delta.columns, row, target.primaryKey));
            else
                addStatement(script.lines, std::move(update));
            // Skips the modified row just consumed.
            ++i;
        } else {
            // The line number in the message counts from 0.
            throw Error("Unknown rowstate in delta " + state + " line = " + std::to_string(i));
        }
        // Progress counts processed entries, with an original/modified pair counting once, and is
        // reported at every hundredth with 0 as the second argument.
        if (++taken % 100 == 0 && progress)
            progress(taken, 0);
    }
    return script;
}

std::string keyValueText(const std::vector<Column>& columns, const std::vector<Value>& row,
                         const std::vector<std::string>& keyNames) {
    std::string text;
    for (const std::string& key : keyNames) {
        std::optional<std::size_t> c = findColumn(columns, key);
        // A missing key column or a NULL value shows as "null", and each value is followed by
        // "[/]": keys id and code holding values displayed as 7 and NULL give "7[/]null[/]".
        text += c && !isNull(row[*c]) ? cellDisplayText(columns[*c], row[*c]) : "null";
        text += "[/]";
    }
    return text;
}

std::string updateStatementOfRow(const EditTarget& target, const std::vector<Column>& columns,
                                 const std::vector<Value>& row) {
    std::vector<std::string> assignments;
    // Unlike updateStatementOfChange, every non-key column is set whether changed or not, and
    // conditions are joined with " and ".
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (!isAutoRowId(columns[c]) && !isKeyColumn(target, columns[c]))
            assignments.push_back(identifier(target, columns[c].name) + "=" +
                                  sqlLiteral(columns[c], row[c], target.dialect));
    return "update " + identifier(target, target.tableName) + " set " + join(assignments, ", ") + " " +
           keyConditionJoinedBy(target, columns, row, " and ");
}

std::string literalsOfRow(const std::vector<Column>& columns, const std::vector<Value>& row,
                          const std::vector<std::size_t>& columnIndices, SqlDialect dialect) {
    std::string literals;
    // Literals follow columnIndices, separated by ", " with none before the first.
    for (std::size_t i = 0; i < columnIndices.size(); ++i)
        literals.append(i == 0 ? "" : ", ")
            .append(sqlLiteral(columns[columnIndices[i]], row[columnIndices[i]], dialect));
    return literals;
}

std::string selectOfRow(const std::vector<Column>& columns, const std::vector<Value>& row,
                        const std::vector<std::size_t>& columnIndices, SqlDialect dialect) {
    return "select " + literalsOfRow(columns, row, columnIndices, dialect);
}

std::vector<std::string> updateScriptOfTable(const EditTarget& target, const Table& table) {
    std::vector<std::string> lines;
    for (const Row& row : table.rows())
        addStatement(lines, updateStatementOfRow(target, table.columns(), row.values));
    return lines;
}

InsertHead insertHeadOfColumns(const EditTarget& target, const std::vector<Column>& columns) {
    InsertHead head;
    // head.columns records the column order, so each row's select lists its literals in that same
    // order.
    head.columns = insertedColumns(target, columns);
    head.text = "insert into " + identifier(target, target.tableName) + " (" +
                columnList(target, columns, head.columns, ", ") + ")";
    return head;
}

std::vector<std::string> insertScriptOfTable(const EditTarget& target, const Table& table) {
    const InsertHead head = insertHeadOfColumns(target, table.columns());
    std::vector<std::string> lines;
    // Each row gets the shared head text, a blank and its own select.
    for (const Row& row : table.rows())
        addStatement(lines, head.text + " " +
                                selectOfRow(table.columns(), row.values, head.columns, target.dialect));
    return lines;
}

} // namespace tessix

/*
 * Moves imported rows into the destination buffer. destinationTarget builds the edit target the
 * buffer's statements are written for. copyToDestination checks the mapping and resolves each pair
 * to column indexes once. It then appends and posts one editor row per source row, each mapped
 * value converted to its destination column's kind. A failed check reports a notice and returns 0
 * before any row is added.
 */
#include "import/destination_copy.h"

#include "import/column_mapping.h"
#include "table/cell_conversion.h"
#include "table/client_table.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

namespace tessix {

namespace {

// Rows between progress reports.
constexpr size_t kProgressRows = 100;

struct ColumnPair {
    size_t source;
    size_t destination;
};

// The value of a source cell as the destination column holds it.
Value convertedValue(const Column& from, const Value& value, const Column& to) {
    // Nulls and values of the same kind pass unchanged. Any other value is rendered as its source
    // column's display text and parsed as the destination kind, which throws Error when the text
    // does not fit.
    if (isNull(value) || from.kind == to.kind)
        return value;
    return typedCellValue(cellDisplayText(from, value), to);
}

} // namespace

EditTarget destinationTarget(const std::string& destinationName, const std::string& primaryKey,
                             bool insertPrimaryKey, SqlDialect dialect) {
    EditTarget target;
    // Brackets are removed anywhere in the name, not only around it.
    target.tableName = replaceAll(replaceAll(trim(destinationName), "[", ""), "]", "");
    // Blank items are skipped: "id, ,code" gives the keys {"id","code"}, while primaryKeyText
    // keeps the text as given.
    for (const std::string& key : split(primaryKey, ','))
        if (!trimView(key).empty())
            target.primaryKey.push_back(trim(key));
    target.primaryKeyText = primaryKey;
    target.insertPrimaryKey = insertPrimaryKey;
    target.dialect = dialect;
    return target;
}

size_t copyToDestination(const Table& source, ClientTable& buffer, const ColumnMapping& mapping,
                         Reporter& reporter, const std::function<void(const std::string&)>& progress,
                         size_t firstRowNumber) {
    if (mapping.sourceFields().empty()) {
        reporter.showNotice("No source fields defined");
        return 0;
    }
    if (mapping.sourceFields().size() != mapping.destinationFields().size()) {
        reporter.showNotice("Number of source fields <> number of destination fields");
        return 0;
    }
    // The buffer is emptied before the row check, so an empty source also leaves the buffer empty.
    buffer.clearTableData();
    if (source.rowCount() == 0) {
        reporter.showNotice("Source contains no rows");
        return 0;
    }
    const std::vector<Column>& sourceColumns = source.columns();
    const std::vector<Column>& destinationColumns = buffer.table().columns();
    std::vector<ColumnPair> pairs;
    // All pairs are resolved before the first append, so an unknown name stops the copy with no
    // rows added.
    for (size_t i = 0; i < mapping.sourceFields().size(); ++i) {
        const auto from = findColumn(sourceColumns, mapping.sourceFields()[i]);
        if (!from) {
            reporter.showNotice("could not find source field: " + mapping.sourceFields()[i]);
            return 0;
        }
        const auto to = findColumn(destinationColumns, mapping.destinationFields()[i]);
        if (!to) {
            reporter.showNotice("could not find destination field: " + mapping.destinationFields()[i]);
            return 0;
        }
        pairs.push_back({*from, *to});
    }
    TableEditor& editor = buffer.editor();
    const size_t total = source.rowCount();
    for (size_t row = 0; row < total; ++row) {
        editor.append();
        for (const ColumnPair& pair : pairs) {
            try {
                editor.setField(pair.destination,
                                convertedValue(sourceColumns[pair.source], source.value(row, pair.source),
                                               destinationColumns[pair.destination]));
            } catch (const Error&) {
                // The row number is offset by firstRowNumber: with 1001 and row 0 the notice names
                // record 1001. The field stays unset and the row is still posted.
                reporter.showNotice("could not insert record " + std::to_string(firstRowNumber + row) +
                                    " field: " + destinationColumns[pair.destination].name);
            }
        }
        editor.post();
        // With 250 rows, progress is reported at 100 and 200 but not at 250.
        if ((row + 1) % kProgressRows == 0 && progress)
            progress(std::to_string(row + 1) + " of " + std::to_string(total) + " records copied");
    }
    // Counts every source row, including rows where fields failed.
    return total;
}

} // namespace tessix

/*
 * Writes the table part of a run volume through one BlockWriter. It first writes two summary
 * sections built from the TableState list, then a block of new rows per readable table, followed
 * by a block of updated rows when the table has update fields. The summaries come first, so every
 * table's rowIdTo and each update field's maximum must already be known before this runs. The
 * CancelWatch is checked between blocks as well as inside them.
 */
#include "agent/backup/table_data.h"

#include "agent/backup/backup_statements.h"
#include "agent/backup/cancel_watch.h"
#include "agent/backup/progress_file.h"
#include "agent/backup/table_rows.h"
#include "agent/page.h"
#include "util/strings.h"

namespace tessix {

namespace {

// Each line ends in kCrLf unless the caller passes another ending.
void line(BlockWriter& out, std::string_view text, std::string_view end = kCrLf) {
    out.append(text);
    out.append(end);
}

// For example, range(100, 250) gives "100..250".
std::string range(std::int64_t from, std::int64_t to) {
    return std::to_string(from) + ".." + std::to_string(to);
}

void writeDetails(const std::vector<TableState>& tables, BlockWriter& out) {
    line(out, "[table details]");
    // Lists every table that is not skipped, including tables without a row-id field. An empty
    // table shows -1 as its upper end, as in "orders: 0 .. -1".
    for (const TableState& table : tables)
        if (!table.skipped)
            line(out, table.name + ": " + std::to_string(table.definition.rowIdFrom) + " .. " +
                          std::to_string(table.rowIdTo));
    line(out, "");
}

void writeRanges(Page& page, const std::vector<TableState>& tables, BlockWriter& out) {
    line(out, "[table.field: from .. to]");
    for (const TableState& table : tables) {
        // Only tables that are not skipped and have a row-id field get range lines here.
        if (table.skipped || !table.hasRowIdField())
            continue;
        const TableDefinition& definition = table.definition;
        // The lower bound is exclusive and the upper inclusive. For example, from 100 with a
        // maximum of 250 gives "...[orders].id: >100 .. <=250".
        line(out, "...[" + table.name + "]." + definition.rowIdField + ": >" +
                      std::to_string(definition.rowIdFrom) + " .. <=" + std::to_string(table.rowIdTo));
        for (const UpdateField& field : definition.updateFields) {
            // An empty maximum means it was never read, which the table_data header ties to a
            // problematic table. The request then ends with an error reply.
            if (field.maximum.empty())
                page.buffer().finalizeX2("error: no '..' found in table " + table.name + ", s=" + field.name +
                                         "=" + field.lastValue);
            // These lines end in LF alone, as readers of volumes expect.
            line(out,
                 "...[" + table.name + "]." + field.name + ": " + field.lastValue + " .. " + field.maximum,
                 "\n");
        }
    }
    line(out, "");
}

// Builds one LF-ended "name: last..max" line per update field, to serve as the comment of the
// updates block.
std::string updatesComment(const TableDefinition& definition) {
    std::string comment;
    for (const UpdateField& field : definition.updateFields)
        comment += field.name + ": " + field.lastValue + ".." + field.maximum + "\n";
    return comment;
}

} // namespace

std::vector<std::string> writeTableData(Page& page, const BackupQueries& queries,
                                        const std::vector<TableState>& tables, BlockWriter& out,
                                        const ProgressFile& progress, const CancelWatch& cancel) {
    writeDetails(tables, out);
    writeRanges(page, tables, out);
    std::vector<std::string> index;
    TableBlockWriter block(out);
    for (const TableState& table : tables) {
        if (table.skipped)
            continue;
        // The progress line is appended before the two checks below, so a table without a row-id
        // field, or a problematic one, is reported even though no block is written for it.
        progress.append("backing up table: " + table.name);
        if (!table.hasRowIdField() || table.problematic)
            continue;
        cancel.check();
        const TableDefinition& definition = table.definition;
        // The block's header is the table name, and its comment is the row-id field with its
        // range, such as "id: 100..250".
        std::size_t rows =
            writeTableBlock(page, block, table.name,
                            definition.rowIdField + ": " + range(definition.rowIdFrom, table.rowIdTo),
                            newRowsStatement(queries, table), {}, &progress, &cancel);
        cancel.check();
        // Blocks without rows add no index line, so a reader sees only the blocks that have data,
        // as in "orders|500".
        if (rows > 0)
            index.push_back(table.name + "|" + std::to_string(rows));
        if (definition.updateFields.empty())
            continue;
        progress.append("...processing updates for table: " + table.name);
        ParameterizedStatement updated = updatedRowsStatement(queries, table);
        // The updates block has its own header, table + "..updates", and runs a parameterized
        // statement, unlike the new-rows block.
        rows = writeTableBlock(page, block, table.name + "..updates", updatesComment(definition), updated.sql,
                               updated.parameters, &progress, &cancel);
        cancel.check();
        if (rows > 0)
            index.push_back(table.name + "..updates|" + std::to_string(rows));
    }
    return index;
}

} // namespace tessix

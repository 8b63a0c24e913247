/*
 * Streams one statement's result into a TableBlockWriter: header, then the schema with its
 * comment, then every row. Rows go straight from the reader to the block without being gathered
 * first. An optional CancelWatch and ProgressFile are consulted as rows accumulate. A DbError
 * raised while reading rows is turned into an error reply for the request.
 */
#include "agent/backup/table_rows.h"

#include "agent/backup/cancel_watch.h"
#include "agent/backup/progress_file.h"
#include "agent/page.h"
#include "protocol/reply_framing.h"

namespace tessix {

std::size_t writeTableBlock(Page& page, TableBlockWriter& block, const std::string& header,
                            const std::string& comment, const std::string& sql,
                            const std::vector<std::string>& parameters, const ProgressFile* progress,
                            const CancelWatch* cancel) {
    auto reader = page.getSql(sql, parameters);
    block.header(header);
    block.schema(reader->columns(), comment);
    if (cancel)
        cancel->check();
    std::vector<CellValue> cells;
    try {
        while (reader->nextRow()) {
            reader->readRow(cells);
            block.row(cells);
            // Acts only at multiples of kProgressRows (500, 1000, ...) and only when a cancel
            // watch is given. A caller passing `cancel` must also pass `progress`, which is used
            // without a null check.
            if (block.rowCount() % kProgressRows != 0 || !cancel)
                continue;
            cancel->check();
            progress->append("processing row: " + std::to_string(block.rowCount()));
        }
    } catch (const DbError& error) {
        // The reply carries the statement text together with the database's message. The try
        // covers only the row loop, not getSql or the schema.
        page.buffer().finalizeX2(statementErrorReply(error.what(), sql));
    }
    // The return value is the number of rows written to this block.
    return block.end();
}

} // namespace tessix

/*
 * Writes the scan_rows reply by running one count statement per table and collecting each name and
 * count as a row. Nothing is written to the buffer until every count has been read.
 */
#include "agent/scan_rows.h"

#include "agent/page.h"
#include "protocol/reply_framing.h"
#include "protocol/result_set_writer.h"

namespace tessix {

void writeScanRows(Page& page, const std::vector<std::string>& tables,
                   const std::function<std::string(const std::string&)>& countStatement) {
    std::vector<std::vector<CellValue>> rows;
    for (const std::string& table : tables) {
        std::string count = page.getSqlValueStr(countStatement(table));
        rows.push_back({{false, CellKind::Default, table}, {false, CellKind::Default, count}});
    }
    page.buffer().writeX(sectionAfterBlankLine("table1"));
    page.buffer().writeX(htmlTdTable({{"table_name", "varchar", "100"}, {"rows", "int", "4"}}, rows));
}

} // namespace tessix

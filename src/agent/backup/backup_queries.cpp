/*
 * Asks whether a statement yields a row; a DbError counts as no, other exceptions pass through.
 */
#include "agent/backup/backup_queries.h"

#include "agent/page.h"

namespace tessix {

bool returnsRow(Page& page, const std::string& sql, const std::vector<std::string>& parameters) {
    try {
        auto reader = page.getSqlExc(sql, parameters);
        return reader->hasColumns() && reader->nextRow();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace tessix

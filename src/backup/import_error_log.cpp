/*
 * Appends one time-stamped line to the import error log, creating the log's folder first.
 */
#include "backup/import_error_log.h"

#include "util/date_time.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

void ImportErrorLog::append(std::string_view text) const {
    if (m_path.empty())
        return;
    const std::filesystem::path path(m_path);
    // A failure to create the folder is ignored here, so the failure to append decides the error.
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    appendLineToLog(path, formatDateTime(nowLocal(), "yyyy-mm-dd hh:nn:ss") + ": " + std::string(text));
}

} // namespace tessix

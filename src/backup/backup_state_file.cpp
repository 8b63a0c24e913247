/*
 * Reads and writes a project's stored next incremental state, and a missing file reads as an empty
 * state.
 */
#include "backup/backup_state_file.h"

#include "util/strings.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

std::string readBackupState(const std::string& path) {
    // A failed existence check counts as a missing file.
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return {};
    return readTextFile(path);
}

void saveBackupState(const std::string& path, std::string_view nextSessionText) {
    std::vector<std::string> lines = splitLines(nextSessionText);
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    writeTextFileLines(path, lines);
}

} // namespace tessix

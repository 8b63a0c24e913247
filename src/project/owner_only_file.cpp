#include "project/owner_only_file.h"

#include "util/text_file.h"

namespace tessix {

void writeOwnerOnlyTextFileLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    writeTextFileLines(path, lines);
    // The writer keeps the mode of a file it replaces, so this holds for every later save too.
    std::error_code ignored;
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
}

} // namespace tessix

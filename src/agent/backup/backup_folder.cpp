/*
 * Confines request-given paths and names to the agent folder and to single file-name components.
 * backupFolder builds the folder component by component, rejecting absolute text and "..", then
 * asks liesWithin about links. The other helpers check or sanitise one name, or remove one file
 * and confirm it is gone.
 */
#include "agent/backup/backup_folder.h"

#include "agent/path_confinement.h"
#include "util/strings.h"

namespace tessix {

namespace fs = std::filesystem;

std::optional<fs::path> backupFolder(const fs::path& root, std::string_view relative) {
    // After this, "sub\x" and ".\" split like "sub/x" and "./".
    std::string text = replaceAll(relative, "\\", "/");
    if (text.find('\0') != std::string::npos || startsWith(text, "/"))
        return std::nullopt;
    // Text such as "C:backups" or "C:/x" names a drive and is refused.
    if (text.size() >= 2 && text[1] == ':')
        return std::nullopt;
    fs::path folder = root;
    for (const std::string& part : split(text, '/')) {
        if (part == "..")
            return std::nullopt;
        // Empty and "." parts are skipped, so ".\" or "" gives root and "a//b" gives root/a/b.
        if (part.empty() || part == ".")
            continue;
        folder /= part;
    }
    // liesWithin takes only what lies below the folder, not the agent folder itself.
    if (folder != root && !liesWithin(folder, {root}))
        return std::nullopt;
    return folder;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The length 3 puts the NUL into the set; a plain literal would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string fileNamePart(std::string_view name) {
    std::string part(name);
    for (char& c : part)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    return part;
}

// symlink_status makes a dangling link count as still present; a missing file gives true, and
// remove's own error is judged only by what is left.
bool removeFile(const fs::path& file) {
    std::error_code error;
    fs::remove(file, error);
    return !fs::exists(fs::symlink_status(file, error));
}

} // namespace tessix

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessix {

// The folder that a request's "backup_dir" names inside the agent folder `root`. Backslashes and slashes
// both separate folders and a leading ".\" means the agent folder itself. Nothing when the text is absolute
// (a leading separator or a drive letter), holds a ".." component or a NUL, or leads out of `root` through
// a symbolic link.
std::optional<std::filesystem::path> backupFolder(const std::filesystem::path& root,
                                                  std::string_view relative);

// True for a name that stays one file inside its folder: not empty, not "." or "..", no separator, no NUL.
bool isPlainFileName(std::string_view name);

// A name used as a part of a file name, with separators and NULs turned into "_" so that it stays within
// one component.
std::string fileNamePart(std::string_view name);

// Removes what stands under the name (a link itself, not what it names); true when nothing is left there.
bool removeFile(const std::filesystem::path& file);

} // namespace tessix

#pragma once

#include <filesystem>
#include <string>

namespace tessix {

class Page;

// The backup folder of the request's "backup_dir"; a folder outside the agent folder ends the request with
// "error: invalid backup folder".
std::filesystem::path requestBackupFolder(Page& page);

// A path as replies show it: relative to the agent folder, with "/" between folders.
std::string shownPath(Page& page, const std::filesystem::path& path);

} // namespace tessix

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessix {

// writeTextFileLines, leaving the file readable and writable by its owner only: files that keep agent
// passwords (the project list, the application settings) are written this way.
void writeOwnerOnlyTextFileLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

} // namespace tessix

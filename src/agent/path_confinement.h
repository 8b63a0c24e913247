#pragma once

#include <filesystem>
#include <vector>

namespace tessix {

// True when `file` (relative ones taken from the working folder, links followed as far as they exist)
// lies inside one of `folders`.
bool liesWithin(const std::filesystem::path& file, const std::vector<std::filesystem::path>& folders);

} // namespace tessix

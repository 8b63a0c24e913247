#pragma once

#include <string>
#include <vector>

namespace tessix {

// The tables a volume or WXT file holds, as the import window lists them: the lines of "[index]" each cut
// at its first "|", else the lines of "[list of tables]", else, for a file whose name contains "_TABLE_",
// the table of the file's first line (its header, brackets removed). Throws Error when the file cannot be
// read.
std::vector<std::string> listVolumeTables(const std::string& path);

// The listing rule over what a reader gathered: the "[index]" lines already cut at "|", the lines of
// "[list of tables]", the file's first line and its name.
std::vector<std::string> chooseVolumeTables(std::vector<std::string> indexed, std::vector<std::string> listed,
                                            const std::string& firstLine, const std::string& fileName);

} // namespace tessix

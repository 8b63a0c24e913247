/*
 * Lists the tables of a volume in one pass, feeding every line to two section followers at once.
 * The choice among what was gathered is left to chooseVolumeTables, which takes plain values and
 * so can be called without a file.
 */
#include "backup/volume_listing.h"

#include "backup/volume_lines.h"

#include <filesystem>

namespace tessix {

std::vector<std::string> listVolumeTables(const std::string& path) {
    VolumeLineReader reader(path);
    SectionFollower indexSection("index");
    SectionFollower listSection("list of tables");
    std::vector<std::string> indexed, listed;
    std::string firstLine;
    // Neither follower stops the loop, because either section may come first; the whole file is
    // read.
    while (const std::string* line = reader.next()) {
        if (reader.lineNumber() == 1)
            firstLine = *line;
        if (indexSection.take(*line))
            indexed.push_back(line->substr(0, line->find('|')));
        if (listSection.take(*line))
            listed.push_back(*line);
    }
    return chooseVolumeTables(std::move(indexed), std::move(listed), firstLine,
                              std::filesystem::path(path).filename().string());
}

// Sources are tried strictly in order, so an empty "[index]" falls back to the list. For example,
// a file "x_TABLE_y.wxt" with neither section and first line "[orders]" gives {"orders"}.
std::vector<std::string> chooseVolumeTables(std::vector<std::string> indexed, std::vector<std::string> listed,
                                            const std::string& firstLine, const std::string& fileName) {
    if (!indexed.empty())
        return indexed;
    if (!listed.empty())
        return listed;
    if (fileName.find("_TABLE_") != std::string::npos && !firstLine.empty())
        return {std::string(headerName(firstLine))};
    return {};
}

} // namespace tessix

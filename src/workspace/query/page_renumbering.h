#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tessix {

// Where "Arrange" moves each query page: the pages in list order become editor_001.sql, editor_002.sql, ...
struct PageRename {
    std::string from;
    std::string to;
};

// The renames that number the pages in the given order; a page already at its number is left out.
std::vector<PageRename> pageRenumbering(const std::vector<std::string>& orderedNames);

struct RenumberOutcome {
    // The pages that reached their number.
    int moved = 0;
    // Every page that changed name: old name -> the name it has now.
    std::map<std::string, std::string> nowNamed;
    // One line per page that could not reach its number; such a page keeps a name of its own.
    std::vector<std::string> failures;
};

// Carries out the renames in two phases, every page first to a free temporary page name and then to its
// number, so no page is ever renamed over another whatever names the folder holds. A page whose number
// is still taken stays under its temporary name, which is a page name too: it stays listed.
RenumberOutcome renumberPageFiles(const std::filesystem::path& folder,
                                  const std::vector<PageRename>& renames);

} // namespace tessix

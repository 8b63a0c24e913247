/*
 * Plans and carries out the renaming of query page files into numbered order. pageRenumbering
 * lists only the pages whose name differs from their target number. renumberPageFiles moves each
 * such page to a fresh temporary name first, then each temporary to its target, and records in the
 * outcome where every page ended up.
 */
#include "workspace/query/page_renumbering.h"

#include "workspace/query/query_pages.h"

namespace tessix {

namespace fs = std::filesystem;

namespace {

bool taken(const fs::path& path) {
    std::error_code error;
    // symlink_status counts a link as taken even when it points nowhere; when the status cannot be
    // read it reports not found, so the name counts as free.
    return fs::exists(fs::symlink_status(path, error));
}

// Renames only onto a free name: a rename onto an existing page would delete it.
bool renameToFree(const fs::path& from, const fs::path& to, std::string& failure) {
    if (taken(to)) {
        failure = to.filename().string() + " is taken";
        return false;
    }
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        failure = error.message();
    return !error;
}

} // namespace

std::vector<PageRename> pageRenumbering(const std::vector<std::string>& orderedNames) {
    std::vector<PageRename> renames;
    for (size_t i = 0; i < orderedNames.size(); ++i) {
        std::string target = pageFileName(int(i) + 1);
        // Names compare exactly: "editor_002.sql" first in the list becomes "editor_001.sql", and
        // a page at its number in another letter case is renamed too.
        if (orderedNames[i] != target)
            renames.push_back({orderedNames[i], std::move(target)});
    }
    return renames;
}

RenumberOutcome renumberPageFiles(const fs::path& folder, const std::vector<PageRename>& renames) {
    RenumberOutcome outcome;
    // An entry left empty marks a page that never reached its temporary name; the second phase
    // skips it.
    std::vector<std::string> temporary(renames.size());
    int counter = 0;
    for (size_t i = 0; i < renames.size(); ++i) {
        std::string name;
        do
            name = "editor_arranging_" + std::to_string(++counter) + ".sql";
        while (taken(folder / name));
        std::string failure;
        if (!renameToFree(folder / renames[i].from, folder / name, failure)) {
            outcome.failures.push_back(renames[i].from + ": " + failure);
            continue;
        }
        temporary[i] = name;
        // Overwritten by the final name when the second rename succeeds, so the map shows where
        // each page is now.
        outcome.nowNamed[renames[i].from] = name;
    }
    for (size_t i = 0; i < renames.size(); ++i) {
        if (temporary[i].empty())
            continue;
        std::string failure;
        if (!renameToFree(folder / temporary[i], folder / renames[i].to, failure)) {
            outcome.failures.push_back(renames[i].from + " stays " + temporary[i] + ": " + failure);
            continue;
        }
        outcome.nowNamed[renames[i].from] = renames[i].to;
        ++outcome.moved;
    }
    return outcome;
}

} // namespace tessix

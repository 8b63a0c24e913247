#include "agent/path_confinement.h"

#include <algorithm>
#include <iterator>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// The path with "..", "." and links resolved, so that a name cannot leave a folder by any of them.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        return {};
    fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? fs::path() : canonical;
}

} // namespace

bool liesWithin(const fs::path& file, const std::vector<fs::path>& folders) {
    fs::path target = resolved(file);
    if (target.empty())
        return false;
    for (const fs::path& folder : folders) {
        fs::path base = resolved(folder);
        if (base.empty())
            continue;
        auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
        // The folder's last component may be empty (a trailing "/"), which every path inside it passes.
        bool baseConsumed = baseEnd == base.end() || (std::next(baseEnd) == base.end() && baseEnd->empty());
        if (baseConsumed && targetAt != target.end())
            return true;
    }
    return false;
}

} // namespace tessix

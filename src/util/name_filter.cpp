#include "util/name_filter.h"

#include "util/strings.h"
#include "util/utf8.h"

namespace tessix {

bool matchesNameFilter(std::string_view filterText, std::string_view candidate) {
    const std::string lowerCandidate = toLowerUtf8(candidate);
    // The words are views into this string, so it must outlive the loop.
    const std::string lowerFilter = toLowerUtf8(filterText);
    for (std::string_view word : splitView(lowerFilter, " ")) {
        word = trimView(word);
        const bool excludes = word.starts_with("-");
        if (excludes)
            word.remove_prefix(1);
        if (word.empty())
            continue;
        if (contains(lowerCandidate, word) == excludes)
            return false;
    }
    return true;
}

} // namespace tessix

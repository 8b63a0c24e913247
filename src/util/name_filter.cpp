#include "util/name_filter.h"

#include "util/strings.h"
#include "util/utf8.h"

namespace tessix {

bool matchesNameFilter(std::string_view filterText, std::string_view candidate) {
    const std::string lowerCandidate = toLowerUtf8(candidate);
    for (std::string_view word : splitView(toLowerUtf8(filterText), " ")) {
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

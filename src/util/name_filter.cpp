#include "util/name_filter.h"

#include "util/strings.h"
#include "util/utf8.h"

namespace tessix {

NameFilter::NameFilter(std::string_view filterText) {
    const std::string lowerFilter = toLowerUtf8(filterText);
    for (std::string_view word : splitView(lowerFilter, " ")) {
        word = trimView(word);
        const bool excludes = word.starts_with("-");
        if (excludes)
            word.remove_prefix(1);
        if (word.empty())
            continue;
        (excludes ? m_excluded : m_wanted).emplace_back(word);
    }
}

bool NameFilter::passes(std::string_view candidate) const {
    if (passesEverything())
        return true;
    // Refiltering runs over every object on each keystroke: lower into one reused buffer rather than a new
    // string per candidate. The candidate is not trimmed: the words carry no outer blanks, so trimming
    // cannot change what they find.
    thread_local std::string lowerCandidate;
    lowerCandidate.clear();
    appendLowerUtf8(lowerCandidate, candidate);
    for (const std::string& word : m_excluded)
        if (contains(lowerCandidate, word))
            return false;
    for (const std::string& word : m_wanted)
        if (!contains(lowerCandidate, word))
            return false;
    return true;
}

bool matchesNameFilter(std::string_view filterText, std::string_view candidate) {
    return NameFilter(filterText).passes(candidate);
}

} // namespace tessix

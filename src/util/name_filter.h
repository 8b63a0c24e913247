#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The object and project filter: blank-separated words, each lower-cased and trimmed; "-word" excludes
// candidates containing "word", every other word must occur; a lone "-" and empty words are ignored, so an
// empty filter passes everything. Candidates are compared lower-cased.
class NameFilter {
public:
    explicit NameFilter(std::string_view filterText = {});

    // True when the candidate holds every wanted word and none of the excluded ones. Lowers the candidate
    // into a buffer of the calling thread, so one filter may serve several threads.
    bool passes(std::string_view candidate) const;
    // True when no word constrains: every candidate passes.
    bool passesEverything() const { return m_wanted.empty() && m_excluded.empty(); }

private:
    std::vector<std::string> m_wanted;
    std::vector<std::string> m_excluded;
};

// NameFilter(filterText).passes(candidate), for a single test.
bool matchesNameFilter(std::string_view filterText, std::string_view candidate);

} // namespace tessix

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessix {

// How well a candidate fits the word being typed, best first.
enum class MatchRank { Starts, Holds, Abbreviates, None };

// Matches candidates against one typed word without copying them: a candidate fits when it begins with the
// word, holds it (case ignored) or when the word abbreviates its words ("ordline" for "OrderLines",
// "ord_li" for "order_lines": prefixes of successive words, each at least one character). Words break at
// case changes, "_", digits, blanks and "."; the abbreviation looks only at the part before a ":".
class NameMatcher {
public:
    explicit NameMatcher(std::string_view typed);

    MatchRank rank(std::string_view candidate) const;
    // The typed word is empty, so every candidate fits.
    bool matchesAll() const { return m_lowered.empty(); }

private:
    size_t findFolded(std::string_view candidate) const;
    bool abbreviates(std::string_view candidate) const;

    std::string m_lowered;
    // The typed word without word separators, as abbreviations compare it.
    std::string m_letters;
    // Candidates whose first letter cannot start a match are rejected by this table.
    std::array<bool, 256> m_firstByte{};
};

// The typed word begins `keyword` (case ignored); never for an empty word.
bool typedStarts(std::string_view typed, std::string_view keyword);

} // namespace tessix

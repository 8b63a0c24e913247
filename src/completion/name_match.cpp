/*
 * Ranks a candidate against the typed word: a case-folded substring search decides Starts (found
 * at 0) or Holds, and only when it finds nothing does abbreviates try to spell the typed letters,
 * separators removed, from prefixes of the candidate's consecutive words. The constructor prepares
 * the lowered word, those letters and a first-byte table that both searches read, and an empty
 * typed word ranks every candidate Starts. The abbreviation search first rejects names that do not
 * hold the letters in order, then backtracks with a per-position memo of failed word indexes.
 */
#include "completion/name_match.h"

#include "util/strings.h"

#include <algorithm>
#include <cstring>

namespace tessix {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSeparator(char c) {
    return c == '_' || c == ' ' || c == '.' || c == '~';
}

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// Abbreviations look at this many words of a name at most (and typed words of this length at most), so
// that the failure memo fits in one machine word per typed position.
constexpr size_t kMaxWords = 64;
// The memo has one entry per typed position plus one for the end, hence kMaxTyped + 1.
constexpr size_t kMaxTyped = 48;

// Half-open ranges into the name; uint16 suffices because splitWords reads at most UINT16_MAX
// characters.
struct Words {
    std::array<std::uint16_t, kMaxWords> start{};
    std::array<std::uint16_t, kMaxWords> end{};
    size_t count = 0;
};

Words splitWords(std::string_view name) {
    Words words;
    size_t i = 0;
    const size_t size = std::min<size_t>(name.size(), UINT16_MAX);
    while (i < size && words.count < kMaxWords) {
        if (isSeparator(name[i])) {
            ++i;
            continue;
        }
        const size_t begin = i;
        const bool digits = isDigit(name[i]);
        ++i;
        // A word ends at a separator, a digit/non-digit change or an upper letter after a
        // non-upper: "Order2Lines" splits into "Order", "2", "Lines", while "ABCDef" stays one
        // word.
        while (i < size && !isSeparator(name[i]) && isDigit(name[i]) == digits &&
               !(isUpper(name[i]) && !isUpper(name[i - 1])))
            ++i;
        words.start[words.count] = std::uint16_t(begin);
        words.end[words.count] = std::uint16_t(i);
        ++words.count;
    }
    return words;
}

// Whether typed[from..] is consumed by prefixes of words[word..], each word giving at least one character.
// `failed[from]` remembers the word indexes already tried from that position.
bool consumes(std::string_view typed, size_t from, std::string_view name, const Words& words, size_t word,
              std::array<std::uint64_t, kMaxTyped + 1>& failed) {
    if (from == typed.size())
        return true;
    if (word == words.count || (failed[from] >> word & 1u))
        return false;
    const size_t begin = words.start[word];
    const size_t length = words.end[word] - begin;
    // Each matched prefix length is tried against the next word, so the words used are
    // consecutive: for "ordline" on "OrderLines", "o" and "or" leave letters "Lines" cannot take,
    // "ord" leaves "line", which it does.
    for (size_t k = 0;
         k < length && from + k < typed.size() && lowerAscii(name[begin + k]) == typed[from + k]; ++k)
        if (consumes(typed, from + k + 1, name, words, word + 1, failed))
            return true;
    // The outcome depends only on (from, word), so this failure stays valid for later start words
    // in abbreviates.
    failed[from] |= std::uint64_t(1) << word;
    return false;
}

// The letters of `typed` appear in `name` in order (case ignored): a cheap test that rules out most names.
bool isSubsequence(std::string_view typed, std::string_view name) {
    size_t t = 0;
    for (size_t i = 0; i < name.size() && t < typed.size(); ++i)
        if (lowerAscii(name[i]) == typed[t])
            ++t;
    return t == typed.size();
}

} // namespace

NameMatcher::NameMatcher(std::string_view typed) {
    m_lowered.reserve(typed.size());
    for (char c : typed)
        m_lowered.push_back(lowerAscii(c));
    for (char c : m_lowered)
        if (!isSeparator(c))
            m_letters.push_back(c);
    if (m_lowered.empty())
        return;
    const auto first = static_cast<unsigned char>(m_lowered.front());
    // The first letter is accepted in lower and upper case, so findFolded rejects most positions
    // with one lookup and compares from k = 1.
    m_firstByte[first] = true;
    if (first >= 'a' && first <= 'z')
        m_firstByte[first - ('a' - 'A')] = true;
}

size_t NameMatcher::findFolded(std::string_view candidate) const {
    const size_t size = m_lowered.size();
    if (candidate.size() < size)
        return std::string_view::npos;
    const char* data = candidate.data();
    for (size_t i = 0, last = candidate.size() - size; i <= last; ++i) {
        if (!m_firstByte[static_cast<unsigned char>(data[i])])
            continue;
        size_t k = 1;
        while (k < size && lowerAscii(data[i + k]) == m_lowered[k])
            ++k;
        if (k == size)
            return i;
    }
    return std::string_view::npos;
}

bool NameMatcher::abbreviates(std::string_view candidate) const {
    // All-separator typed words have no letters; longer ones would overrun the memo.
    if (m_letters.empty() || m_letters.size() > kMaxTyped)
        return false;
    const std::string_view name = candidate.substr(0, candidate.find(':'));
    if (!isSubsequence(m_letters, name))
        return false;
    const Words words = splitWords(name);
    std::array<std::uint64_t, kMaxTyped + 1> failed{};
    for (size_t word = 0; word < words.count; ++word)
        if (consumes(m_letters, 0, name, words, word, failed))
            return true;
    return false;
}

MatchRank NameMatcher::rank(std::string_view candidate) const {
    if (m_lowered.empty())
        return MatchRank::Starts;
    // Typed "line" ranks "LineItems" Starts and "OrderLines" Holds (found at 5).
    if (const size_t at = findFolded(candidate); at != std::string_view::npos)
        return at == 0 ? MatchRank::Starts : MatchRank::Holds;
    return abbreviates(candidate) ? MatchRank::Abbreviates : MatchRank::None;
}

bool typedStarts(std::string_view typed, std::string_view keyword) {
    return !typed.empty() && typed.size() <= keyword.size() &&
           std::equal(typed.begin(), typed.end(), keyword.begin(),
                      [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

} // namespace tessix

#include "workspace/results/grid_edits.h"

#include "util/strings.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tessix {

namespace {

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '#' || c == '@' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// The statement as words: names (a bracketed or quoted part, blanks and all, belongs to its name), and
// every other character on its own; blanks and comments dropped.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (text.substr(i, 2) == "--") {
            i = std::min(text.find('\n', i), text.size());
            continue;
        }
        if (text.substr(i, 2) == "/*") {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (!isNameCharacter(c) && c != '[' && c != '"') {
            words.emplace_back(1, c);
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size()) {
            if (text[i] == '[' || text[i] == '"') {
                const char close = text[i] == '[' ? ']' : '"';
                const size_t end = text.find(close, i + 1);
                i = end == std::string_view::npos ? text.size() : end + 1;
            } else if (isNameCharacter(text[i])) {
                ++i;
            } else {
                break;
            }
        }
        words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

bool isKeyword(const std::string& word) {
    static const char* const keywords[] = {"select", "from",  "where", "join",   "inner", "left",  "right",
                                           "full",   "outer", "cross", "on",     "group", "order", "having",
                                           "union",  "as",    "set",   "values", "into",  "update"};
    const std::string lower = toLowerAscii(word);
    return std::any_of(std::begin(keywords), std::end(keywords),
                       [&lower](const char* keyword) { return lower == keyword; });
}

bool isName(const std::string& word) {
    return !word.empty() && (isNameCharacter(word[0]) || word[0] == '[' || word[0] == '"') &&
           !isKeyword(word);
}

} // namespace

std::optional<std::string> applyChangesRefusal(std::string_view updateTable, std::string_view primaryKey) {
    if (trim(updateTable).empty())
        return "Cannot generate update commands because the update table could not be identified";
    if (trim(primaryKey).empty())
        return "Cannot generate update commands because the table does not have a primary key";
    return std::nullopt;
}

std::optional<std::string> applyFailureNotice(std::string_view error, std::string_view primaryKey) {
    if (error == "Delta is empty.")
        return "No changes detected";
    if (toLowerAscii(error).find("defined key") != std::string::npos)
        return "Unknown primary key " + std::string(primaryKey);
    return std::nullopt;
}

std::string updateTableOfStatement(std::string_view statement) {
    const std::vector<std::string> words = wordsOf(statement);
    std::vector<std::string> tables;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string keyword = toLowerAscii(words[i]);
        if (keyword != "from" && keyword != "join" && keyword != "update" && keyword != "into")
            continue;
        size_t at = i + 1;
        while (at < words.size() && isName(words[at])) {
            tables.push_back(words[at]);
            if (keyword != "from")
                break;
            // "from a x, b y": past the alias to the comma and the next name.
            size_t next = at + 1;
            if (next < words.size() && toLowerAscii(words[next]) == "as")
                ++next;
            if (next < words.size() && isName(words[next]))
                ++next;
            if (next >= words.size() || words[next] != ",")
                break;
            at = next + 1;
        }
    }
    if (tables.empty())
        return {};
    return *std::min_element(tables.begin(), tables.end(), [](const std::string& a, const std::string& b) {
        return toLowerAscii(a) < toLowerAscii(b);
    });
}

} // namespace tessix

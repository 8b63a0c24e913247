/*
 * Helpers for the analysis's working copy of SQL: markers that write meaningful blanks as "~" or
 * "#", characters isSqlWordChar counts as word characters, so bracketed names and two-word phrases
 * read as one word; a re-spacer; and slices over blank-separated words.
 */
#include "completion/sql_working_copy.h"

#include "completion/word_lists.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

bool isSqlWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#' ||
           c == '.' || c == '@' || c == '[' || c == ']' || c == '_' || c == '~';
}

std::string markBrackets(std::string_view line) {
    std::string marked(line);
    bool inBrackets = false;
    // Brackets do not nest: "[" sets the state and "]" clears it, so "[order id]" becomes
    // "[order~id]".
    for (char& c : marked) {
        if (c == '[')
            inBrackets = true;
        else if (c == ']')
            inBrackets = false;
        else if (c == ' ' && inBrackets)
            c = '~';
    }
    return markOrderAndGroupBy(marked);
}

std::string markOrderAndGroupBy(std::string_view text) {
    return replaceAll(replaceAll(text, "order by", "order#by"), "group by", "group#by");
}

std::string markSpacedStatements(std::string_view text) {
    std::string marked(text);
    for (std::string_view phrase : spacedStatements()) {
        std::string joined(phrase);
        // Each phrase is searched in the text as already marked by the earlier phrases.
        std::replace(joined.begin(), joined.end(), ' ', '#');
        marked = replaceAll(marked, phrase, joined);
    }
    return marked;
}

std::string normaliseSql(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    // The leading blank keeps out.back() valid in blank(); only ' ' runs collapse, not tabs.
    // "f(a,b)" becomes " f ( a , b ) ".
    out.push_back(' ');
    const auto blank = [&out] {
        if (out.back() != ' ')
            out.push_back(' ');
    };
    for (char c : text) {
        if (c == '(' || c == ')' || c == ',') {
            blank();
            out.push_back(c);
            out.push_back(' ');
        } else if (c == ' ') {
            blank();
        } else {
            out.push_back(c);
        }
    }
    blank();
    return out;
}

int parenLevel(std::string_view text) {
    int level = 0;
    // Negative when ")" outnumber "(": "a)" gives -1.
    for (char c : text)
        level += (c == '(') - (c == ')');
    return level;
}

std::string_view beforeLineComment(std::string_view text) {
    return text.substr(0, text.find("--"));
}

std::string_view withoutLastWord(std::string_view text) {
    const size_t space = text.rfind(' ');
    return space == std::string_view::npos ? std::string_view() : text.substr(0, space);
}

std::string_view lastWord(std::string_view text) {
    const size_t space = text.rfind(' ');
    // The word keeps its leading blank: "a b c" gives " c".
    return space == std::string_view::npos ? text : text.substr(space);
}

} // namespace tessix

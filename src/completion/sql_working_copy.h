#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The characters a word at the caret is made of: "#", ".", digits, "@", letters, "[", "]", "_", "~".
bool isSqlWordChar(char c);

// A line with every blank inside square brackets written as "~" (a bracketed name with blanks is one word)
// and "order by", "group by" written as "order#by", "group#by". The length does not change.
std::string markBrackets(std::string_view line);

// Every phrase of spacedStatements() with its blanks written as "#", phrase by phrase in list order. The
// length does not change.
std::string markSpacedStatements(std::string_view text);

// "order by" and "group by" written as "order#by" and "group#by".
std::string markOrderAndGroupBy(std::string_view text);

// Re-spaced: a blank on each side of every "(", ")" and ",", one blank at each end, no run of blanks.
std::string normaliseSql(std::string_view text);

// The number of "(" less the number of ")".
int parenLevel(std::string_view text);

// The text before its first "--" (the whole text without one).
std::string_view beforeLineComment(std::string_view text);

// The text from its last blank on removed (all of it when it holds no blank).
std::string_view withoutLastWord(std::string_view text);
// The text from its last blank on (all of it when it holds no blank).
std::string_view lastWord(std::string_view text);

} // namespace tessix

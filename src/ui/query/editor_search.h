#pragma once

#include "ui/query/search_settings.h"

#include <QRegularExpression>
#include <functional>
#include <optional>

namespace tessix {

class SqlEditor;

// Where a search found its text (QString offsets).
struct TextMatch {
    int start = 0;
    int length = 0;
    QRegularExpressionMatch match;
};

// The pattern of the settings: the text itself or, with the option, a regular expression; whole words and
// letter case as chosen.
QRegularExpression searchPattern(const SearchSettings& settings);

// The first match at or after `from` (or, backwards, the last one that ends at or before it) inside
// [rangeStart, rangeEnd).
std::optional<TextMatch> findInText(const QString& text, const QRegularExpression& pattern, int from,
                                    bool backwards, int rangeStart, int rangeEnd);

// The replacement for one match: with regular expressions "\0" to "\9" stand for the captured groups.
QString replacementFor(const SearchSettings& settings, const TextMatch& match);

// The answers to "replace this occurrence?".
enum class ReplaceAnswer { Yes, No, All, Cancel };

// Searches the editor as the settings say and selects the match: from the caret through the whole text when
// `fromCaret`, else through the selection ("selected text only") or the whole text from its start (its end
// backwards). When nothing is found the selection collapses to its start (backwards) or end and false is
// returned.
bool searchEditor(SqlEditor& editor, const SearchSettings& settings, bool backwards, bool fromCaret);

// Replaces the matches in the editor, asking before each until the answer is All; returns how many were
// replaced.
int replaceInEditor(SqlEditor& editor, const SearchSettings& settings,
                    const std::function<ReplaceAnswer(const QString& found)>& ask);

} // namespace tessix

/*
 * Implements find and replace over an SqlEditor's text with QRegularExpression. searchPattern
 * turns the settings into one pattern, findInText finds the next or previous non-empty match
 * inside a range, and replacementFor builds the new text for a match. searchEditor selects a
 * single match. replaceInEditor loops instead: it reads the editor text again after every
 * replacement and moves both its start offset and the range end, so later searches line up with
 * the changed text.
 */
#include "ui/query/editor_search.h"

#include "ui/query/sql_editor.h"

namespace tessix {

namespace {

struct SearchRange {
    int start;
    int end;
};

SearchRange rangeOf(const SqlEditor& editor, const SearchSettings& settings, int textLength) {
    // The selection bounds the search only when the option is set and something is selected;
    // otherwise the whole text is searched.
    if (settings.options.selectedOnly && editor.hasSelectedText())
        return {editor.selectionStartOffset(), editor.selectionEndOffset()};
    return {0, textLength};
}

} // namespace

QRegularExpression searchPattern(const SearchSettings& settings) {
    QString pattern = settings.options.regularExpression ? settings.searchText
                                                         : QRegularExpression::escape(settings.searchText);
    if (settings.options.wholeWords)
        pattern = "\\b(?:" + pattern + ")\\b";
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!settings.options.caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

std::optional<TextMatch> findInText(const QString& text, const QRegularExpression& pattern, int from,
                                    bool backwards, int rangeStart, int rangeEnd) {
    // An invalid pattern finds nothing.
    if (!pattern.isValid())
        return std::nullopt;
    // Cutting the text at rangeEnd keeps every match inside the range; the iterator's start offset
    // sets the lower bound.
    const QString range = text.left(rangeEnd);
    std::optional<TextMatch> found;
    QRegularExpressionMatchIterator matches =
        pattern.globalMatch(range, backwards ? rangeStart : std::max(from, rangeStart));
    while (matches.hasNext()) {
        QRegularExpressionMatch match = matches.next();
        // Empty matches, such as those of "x*", would select nothing, so they are skipped.
        if (match.capturedLength() == 0)
            continue;
        TextMatch candidate{int(match.capturedStart()), int(match.capturedLength()), match};
        if (!backwards)
            return candidate;
        // Backwards, the matches are scanned in order from the range start, and the last one that
        // ends at or before `from` is kept: with from 10 and matches ending at 4, 9 and 12, the
        // one ending at 9 wins.
        if (candidate.start + candidate.length > from)
            break;
        found = candidate;
    }
    return found;
}

QString replacementFor(const SearchSettings& settings, const TextMatch& match) {
    if (!settings.options.regularExpression)
        return settings.replaceText;
    QString result;
    const QString& pattern = settings.replaceText;
    for (int i = 0; i < pattern.size(); ++i) {
        // A backslash followed by a digit takes that group's captured text, with "\0" being the
        // whole match; any other backslash is copied as it is.
        if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1].isDigit()) {
            result += match.match.captured(pattern[i + 1].digitValue());
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

bool searchEditor(SqlEditor& editor, const SearchSettings& settings, bool backwards, bool fromCaret) {
    const QString text = editor.text();
    // Searching on from the caret leaves the selection that bounded the first search: it is the match now.
    const SearchRange range =
        fromCaret ? SearchRange{0, int(text.size())} : rangeOf(editor, settings, int(text.size()));
    int from = backwards ? range.end : range.start;
    if (fromCaret)
        from = backwards ? editor.selectionStartOffset() : editor.selectionEndOffset();
    std::optional<TextMatch> match =
        findInText(text, searchPattern(settings), from, backwards, range.start, range.end);
    if (!match) {
        const int collapseAt = backwards ? editor.selectionStartOffset() : editor.selectionEndOffset();
        editor.selectOffsets(collapseAt, 0);
        return false;
    }
    editor.selectOffsets(match->start, match->length);
    editor.ensureCursorVisible();
    return true;
}

int replaceInEditor(SqlEditor& editor, const SearchSettings& settings,
                    const std::function<ReplaceAnswer(const QString& found)>& ask) {
    const QRegularExpression pattern = searchPattern(settings);
    int from = settings.options.fromCursor ? editor.selectionStartOffset() : 0;
    int rangeStart = 0;
    int rangeEnd = int(editor.text().size());
    if (settings.options.selectedOnly && editor.hasSelectedText()) {
        rangeStart = editor.selectionStartOffset();
        rangeEnd = editor.selectionEndOffset();
        from = rangeStart;
    }
    bool askEach = true;
    int replaced = 0;
    while (true) {
        const QString text = editor.text();
        std::optional<TextMatch> match = findInText(text, pattern, from, false, rangeStart, rangeEnd);
        if (!match)
            break;
        editor.selectOffsets(match->start, match->length);
        // After an All answer askEach is false, and every later match is replaced without calling
        // `ask`.
        ReplaceAnswer answer = askEach ? ask(text.mid(match->start, match->length)) : ReplaceAnswer::All;
        if (answer == ReplaceAnswer::Cancel)
            break;
        if (answer == ReplaceAnswer::No) {
            from = match->start + match->length;
            continue;
        }
        askEach = answer == ReplaceAnswer::Yes;
        const QString replacement = replacementFor(settings, *match);
        editor.replaceOffsets(match->start, match->length, replacement);
        // Searching resumes after the inserted text, so a replacement that contains the search
        // text is not matched again.
        from = match->start + int(replacement.size());
        // The range end follows the change in length: replacing 3 characters with 5 moves it 2
        // further.
        rangeEnd += int(replacement.size()) - match->length;
        ++replaced;
    }
    return replaced;
}

} // namespace tessix

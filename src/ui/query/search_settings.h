#pragma once

#include <QString>
#include <QStringList>

namespace tessix {

// The options of the search and replace dialogs.
struct SearchOptions {
    bool backwards = false;
    bool caseSensitive = false;
    bool fromCursor = false;
    bool selectedOnly = false;
    bool wholeWords = false;
    bool regularExpression = false;
};

// What the search and replace dialogs remember for the rest of the run: the texts, their histories and the
// options, which are the next dialog's defaults.
struct SearchSettings {
    static constexpr int kHistoryLength = 20;

    QString searchText;
    QString replaceText;
    QStringList searchHistory;
    QStringList replaceHistory;
    SearchOptions options;

    // Puts the texts in front of their histories (once, newest first).
    void rememberTexts(bool withReplace);
};

} // namespace tessix

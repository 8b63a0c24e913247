/*
 * Keeps each history newest first, with no duplicate and at most kHistoryLength entries; an empty
 * text leaves the history unchanged.
 */
#include "ui/query/search_settings.h"

namespace tessix {

namespace {

void putInFront(QStringList& history, const QString& text) {
    if (text.isEmpty())
        return;
    // Removing every earlier copy first moves a reused text to the front instead of repeating it.
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > SearchSettings::kHistoryLength)
        history.removeLast();
}

} // namespace

void SearchSettings::rememberTexts(bool withReplace) {
    putInFront(searchHistory, searchText);
    if (withReplace)
        putInFront(replaceHistory, replaceText);
}

} // namespace tessix

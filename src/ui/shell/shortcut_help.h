#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QAction;

namespace tessix {

// A page's part of the "Program shortcuts" text, as "keys - what they do" lines.
struct ShortcutHelp {
    // The keys that work anywhere in the window.
    QStringList windowKeys;
    // The keys that the page's editors, lists and boxes handle while they have the focus.
    QStringList editorKeys;
};

// A key as the help writes it: "Ctrl-Shift-F", "Alt-Left", "F5", "Escape", "Ctrl-Enter"; chords joined by ",
// ".
QString helpKeyText(const QKeySequence& key);

// "keys - what they do": the keys joined by " / ".
QString shortcutLine(const QList<QKeySequence>& keys, const QString& meaning);

// The lines of the actions that have keys, each with the action's text.
QStringList shortcutLines(const QList<QAction*>& actions);

// The whole help text: the window's own keys under "----- Global shortcuts -----", then each page's window
// keys under "----- Within program -----" and its editors' keys under "----- Program specific shortcuts
// -----", each page's lines headed by its caption. A page without lines of a part is left out of that part.
QString shortcutsHelpText(const QStringList& globalLines,
                          const QList<std::pair<QString, ShortcutHelp>>& pages);

} // namespace tessix

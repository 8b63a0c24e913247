/*
 * Turns key sequences and action shortcuts into the text of the shortcuts help. Each chord is
 * rendered from Qt's portable text with "-" between the modifiers and the key. shortcutLine and
 * shortcutLines build "keys - meaning" lines, and shortcutsHelpText assembles the global lines and
 * each page's window and editor lines under three headers.
 */
#include "ui/shell/shortcut_help.h"

#include <QAction>

namespace tessix {

namespace {

// The names the help uses where the portable key names are terse.
QString helpKeyName(const QString& portable) {
    if (portable == "Esc")
        return "Escape";
    if (portable == "Return")
        return "Enter";
    return portable;
}

QString chordText(QKeyCombination chord) {
    const QString portable = QKeySequence(chord).toString(QKeySequence::PortableText);
    // The last "+" ends the modifiers, unless the key itself is "+".
    const qsizetype split = portable.endsWith("++") ? portable.size() - 2 : portable.lastIndexOf('+');
    // No "+" means there are no modifiers: "F5" stays "F5" and "Esc" becomes "Escape".
    if (split < 0)
        return helpKeyName(portable);
    QString modifiers = portable.left(split);
    modifiers.replace('+', '-');
    return modifiers + '-' + helpKeyName(portable.mid(split + 1));
}

void appendPart(QStringList& text, const QString& header,
                const QList<std::pair<QString, QStringList>>& sections) {
    // The empty entry becomes a blank line before each header once the list is joined.
    text << "" << header;
    for (const auto& [caption, lines] : sections) {
        // Pages with no lines in this part are left out, caption included.
        if (lines.isEmpty())
            continue;
        text << caption + ":";
        for (const QString& line : lines)
            text << "  " + line;
    }
}

} // namespace

QString helpKeyText(const QKeySequence& key) {
    QStringList chords;
    for (int i = 0; i < key.count(); ++i)
        chords << chordText(key[i]);
    return chords.join(", ");
}

QString shortcutLine(const QList<QKeySequence>& keys, const QString& meaning) {
    QStringList texts;
    for (const QKeySequence& key : keys)
        texts << helpKeyText(key);
    // Example: F5 and Ctrl+Return with "Run" give "F5 / Ctrl-Enter - Run".
    return texts.join(" / ") + " - " + meaning;
}

QStringList shortcutLines(const QList<QAction*>& actions) {
    QStringList lines;
    for (const QAction* action : actions) {
        if (action->shortcuts().isEmpty())
            continue;
        // The icon text is the text without its "&" marks and trailing "...".
        lines << shortcutLine(action->shortcuts(), action->iconText().trimmed());
    }
    return lines;
}

QString shortcutsHelpText(const QStringList& globalLines,
                          const QList<std::pair<QString, ShortcutHelp>>& pages) {
    QStringList text{"----- Global shortcuts -----"};
    text << globalLines;
    QList<std::pair<QString, QStringList>> windowKeys;
    QList<std::pair<QString, QStringList>> editorKeys;
    // Every page is added to both parts, in the order of pages.
    for (const auto& [caption, help] : pages) {
        windowKeys.append({caption, help.windowKeys});
        editorKeys.append({caption, help.editorKeys});
    }
    appendPart(text, "----- Within program -----", windowKeys);
    appendPart(text, "----- Program specific shortcuts -----", editorKeys);
    return text.join('\n');
}

} // namespace tessix

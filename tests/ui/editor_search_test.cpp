// Search and replace in the SQL editor.

#include "ui/query/editor_search.h"
#include "ui/query/sql_editor.h"

#include <QTest>

using namespace tessix;

// Each slot builds its own SqlEditor, so no state carries from one test to the next.
class EditorSearchTest : public QObject {
    Q_OBJECT

private:
    // Wraps a search text and options into SearchSettings; with the default options the search
    // ignores case, as "name" finding "Name" shows below.
    static SearchSettings settingsFor(const QString& text, SearchOptions options = {}) {
        SearchSettings settings;
        settings.searchText = text;
        settings.options = options;
        return settings;
    }

private slots:
    // In "select Name from Names where name = 'ä name'" the matches start at 7, 17, 29 and 39; 39
    // shows that offsets count 'ä' as one character.
    void searchesForwardAndBackwardFromTheCaret() {
        SqlEditor editor("editor");
        editor.setText("select Name from Names where name = 'ä name'");
        const SearchSettings settings = settingsFor("name");
        QVERIFY(searchEditor(editor, settings, false, false));
        QCOMPARE(editor.selectedText(), QString("Name"));
        QCOMPARE(editor.selectionStartOffset(), 7);
        // The fourth argument continues from the current match: each call moves to the next one.
        QVERIFY(searchEditor(editor, settings, false, true));
        QCOMPARE(editor.selectionStartOffset(), 17);
        QVERIFY(searchEditor(editor, settings, false, true));
        QVERIFY(searchEditor(editor, settings, false, true));
        QCOMPARE(editor.selectionStartOffset(), 39);
        // The third argument searches backward: from the match at 39 it goes back to 29.
        QVERIFY(searchEditor(editor, settings, true, true));
        QCOMPARE(editor.selectionStartOffset(), 29);
    }

    // The text has "Name" at 7, "Names" at 17 and "name" at 29; -1 means that nothing is found.
    void optionsNarrowTheMatches_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<bool>("regularExpression");
        QTest::addColumn<int>("start");
        QTest::newRow("case sensitive") << "name" << true << false << false << 29;
        // Whole words skips "Names" while ignoring case, so "Name" at 7 is the first hit.
        QTest::newRow("whole words") << "name" << false << true << false << 7;
        // "N[a-z]+s" cannot match "Name " because no 's' follows it, so the match is "Names" at
        // 17.
        QTest::newRow("regular expression") << "N[a-z]+s" << true << false << true << 17;
        QTest::newRow("text is not a pattern") << "N[a-z]+s" << true << false << false << -1;
    }
    void optionsNarrowTheMatches() {
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, wholeWords);
        QFETCH(bool, regularExpression);
        QFETCH(int, start);
        SqlEditor editor("editor");
        editor.setText("select Name from Names where name = 'x'");
        SearchOptions options;
        options.caseSensitive = caseSensitive;
        options.wholeWords = wholeWords;
        options.regularExpression = regularExpression;
        // Each row runs a single search from the start, so the expected offset is always the first
        // match.
        const bool found = searchEditor(editor, settingsFor(text, options), false, false);
        QCOMPARE(found, start >= 0);
        if (found)
            QCOMPARE(editor.selectionStartOffset(), start);
    }

    // The selection covers offsets 1 to 5, which hold one "a", at 4; the next search then finds 8,
    // outside the selection, so the bound holds only for the first search.
    void selectedTextOnlyBoundsTheFirstSearch() {
        SqlEditor editor("editor");
        editor.setText("a x a x a");
        editor.selectOffsets(1, 5);
        SearchOptions options;
        options.selectedOnly = true;
        const SearchSettings settings = settingsFor("a", options);
        QVERIFY(searchEditor(editor, settings, false, false));
        QCOMPARE(editor.selectionStartOffset(), 4);
        QVERIFY(searchEditor(editor, settings, false, true));
        QCOMPARE(editor.selectionStartOffset(), 8);
    }

    // When nothing is found the selection of the "a" at 7 collapses: a forward search leaves the
    // caret at its end (8), a backward one at its start (7).
    void aTextNotFoundCollapsesTheSelection() {
        SqlEditor editor("editor");
        editor.setText("select a from b");
        editor.selectOffsets(7, 1);
        QVERIFY(!searchEditor(editor, settingsFor("zzz"), false, true));
        QVERIFY(!editor.hasSelectedText());
        QCOMPARE(editor.caretOffset(), 8);
        editor.selectOffsets(7, 1);
        QVERIFY(!searchEditor(editor, settingsFor("zzz"), true, true));
        QCOMPARE(editor.caretOffset(), 7);
    }

    // The callback is asked once for each match: No keeps "a1", Yes turns "a2" into "b2", and All
    // turns "a3" and the rest into "b3" and "b4" without asking again, which makes 3 replacements.
    void replacingAsksForEachMatchUntilAll() {
        SqlEditor editor("editor");
        editor.setText("a1 a2 a3 a4");
        SearchSettings settings = settingsFor("a(\\d)");
        settings.options.regularExpression = true;
        settings.replaceText = "b\\1";
        QList<ReplaceAnswer> answers{ReplaceAnswer::No, ReplaceAnswer::Yes, ReplaceAnswer::All};
        QStringList asked;
        const int replaced = replaceInEditor(editor, settings, [&](const QString& found) {
            asked << found;
            return answers.takeFirst();
        });
        QCOMPARE(replaced, 3);
        QCOMPARE(asked, (QStringList{"a1", "a2", "a3"}));
        QCOMPARE(editor.text(), QString("a1 b2 b3 b4"));
        // One undo takes back only the last replacement, "b4", so each replacement is its own undo
        // step.
        editor.undo();
        QCOMPARE(editor.text(), QString("a1 b2 b3 a4"));
    }

    // Storing "a", "b", "a" leaves {"a","b"}: a repeated text moves to the front and is not added
    // twice.
    void theSearchHistoryKeepsTheNewestFirstOnce() {
        SearchSettings settings;
        for (const char* text : {"a", "b", "a"}) {
            settings.searchText = text;
            settings.rememberTexts(false);
        }
        QCOMPARE(settings.searchHistory, (QStringList{"a", "b"}));
        QVERIFY(settings.replaceHistory.isEmpty());
    }
};

QTEST_MAIN(EditorSearchTest)
#include "editor_search_test.moc"

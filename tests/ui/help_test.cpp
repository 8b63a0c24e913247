// The Help menu: the shortcuts help built from the window's actions (every key listed, every listed key
// bound), the about box, and the desktop program's --help and --version without a display.

#include "desktop_fixture.h"
#include "tessix_version.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/shortcut_help.h"
#include "ui/shell/shortcuts_panel.h"
#include "util/linked_libraries.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

using namespace tessix;

namespace {

// A line of the help: its keys and what they do.
struct HelpLine {
    // The alternatives written on one line, split at " / "; for example "Ctrl-L / Ctrl-Shift-L -
    // Projects List" gives the keys "Ctrl-L" and "Ctrl-Shift-L" with the meaning "Projects List".
    QStringList keys;
    QString meaning;
};

// The "keys - what they do" lines of the help, up to the line `endHeader` (all of them when it is empty).
QList<HelpLine> helpLines(const QString& text, const QString& endHeader = {}) {
    QList<HelpLine> lines;
    for (const QString& raw : text.split('\n')) {
        // Trimming lets the indented page lines count too: "  F5 - Execute selected query text"
        // becomes "F5 - Execute selected query text", with its dash at 2, the key "F5" and the
        // meaning taken from position 5 on.
        const QString line = raw.trimmed();
        // The end header itself and every line after it are left unread, so passing the program
        // specific header keeps only the global and within-program parts.
        if (!endHeader.isEmpty() && line == endHeader)
            break;
        // The first " - " splits key from meaning; -1 (no dash, as in page captions like "Query
        // Editor:") and 0 (a line starting with it) are skipped, as is any header line starting
        // "-----".
        const qsizetype dash = line.indexOf(" - ");
        if (dash <= 0 || line.startsWith("-----"))
            continue;
        lines.append({line.left(dash).split(" / "), line.mid(dash + 3)});
    }
    return lines;
}

// Searches every descendant of the window by object name; qFatal ends the whole run rather than
// one test, so callers always get a non-null action.
QAction* windowAction(const MainWindow& window, const char* objectName) {
    auto* action = window.findChild<QAction*>(objectName);
    if (!action)
        qFatal("no action %s", objectName);
    return action;
}

} // namespace

class HelpTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    // Valid only between initTestCase and cleanupTestCase, while m_desktop holds a window.
    MainWindow& window() { return *m_desktop->window; }

private slots:
    void initTestCase() {
        // The sandbox is made before the desktop so the desktop starts inside it.
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        // No command-line arguments, and each dialog service the window asks for is a
        // default-constructed DialogService.
        m_desktop = std::make_unique<test::Desktop>(std::vector<std::string>{},
                                                    [](MainWindow&) { return DialogService{}; });
    }
    void cleanupTestCase() {
        // Torn down in the reverse order of creation: the desktop goes while its sandbox still
        // exists.
        m_desktop.reset();
        m_sandbox.reset();
    }

    void keysAreWrittenInTheHelpsStyle_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("text");
        // Each row pairs a key sequence with the text the help writes; "Ctrl+Return" reads
        // "Ctrl-Enter", chords keep ", " between parts, and modifiers come out Ctrl, Alt, Shift
        // whatever order they were given in.
        QTest::newRow("letter") << QKeySequence("Ctrl+Q") << "Ctrl-Q";
        QTest::newRow("two modifiers") << QKeySequence("Ctrl+Shift+F") << "Ctrl-Shift-F";
        QTest::newRow("arrow") << QKeySequence("Alt+Left") << "Alt-Left";
        QTest::newRow("function key") << QKeySequence(Qt::Key_F5) << "F5";
        QTest::newRow("shifted function key") << QKeySequence("Shift+F3") << "Shift-F3";
        QTest::newRow("escape") << QKeySequence(Qt::Key_Escape) << "Escape";
        QTest::newRow("enter") << QKeySequence("Ctrl+Return") << "Ctrl-Enter";
        QTest::newRow("plus key") << QKeySequence("Ctrl++") << "Ctrl-+";
        QTest::newRow("chords") << QKeySequence("Ctrl+K, Ctrl+C") << "Ctrl-K, Ctrl-C";
        QTest::newRow("three modifiers") << QKeySequence("Ctrl+Shift+Alt+L") << "Ctrl-Alt-Shift-L";
    }
    void keysAreWrittenInTheHelpsStyle() {
        QFETCH(QKeySequence, key);
        QFETCH(QString, text);
        // helpKeyText is also what the two drift tests below use to match keys against the help,
        // so these rows fix the written form both depend on.
        QCOMPARE(helpKeyText(key), text);
    }

    // The drift guard: a key given to any action of the window shows in the help, and a window-wide key with
    // its action's text.
    void everyKeyOfTheWindowsActionsIsInTheHelp() {
        const QList<HelpLine> lines = helpLines(window().shortcutsText());
        int checked = 0;
        for (const QAction* action : window().findChildren<QAction*>()) {
            // Only window- and application-wide keys must be listed with their action's own text;
            // a key scoped to a widget only has to appear on some line.
            const bool windowWide = action->shortcutContext() == Qt::WindowShortcut ||
                                    action->shortcutContext() == Qt::ApplicationShortcut;
            for (const QKeySequence& key : action->shortcuts()) {
                const QString text = helpKeyText(key);
                const auto listed = [&](const HelpLine& line) {
                    return line.keys.contains(text) &&
                           (!windowWide || line.meaning == action->iconText().trimmed());
                };
                // On failure the message names the action and the key text not found.
                QVERIFY2(std::any_of(lines.begin(), lines.end(), listed),
                         qPrintable(action->objectName() + ": " + text));
                ++checked;
            }
            // A window-wide key with blank icon text would be matched against an empty meaning, so
            // such an action fails here on its own.
            if (windowWide && !action->shortcuts().isEmpty())
                QVERIFY2(!action->iconText().trimmed().isEmpty(), qPrintable(action->objectName()));
        }
        // A lower bound on keys checked, so the loop cannot pass by finding no actions or no
        // shortcuts.
        QVERIFY(checked >= 30);
    }

    // The other way round: each key listed as working anywhere in the window is a shortcut of an action.
    void everyWindowKeyTheHelpListsIsBound() {
        // Every key of every action in help style, whatever its shortcut context.
        QStringList bound;
        for (const QAction* action : window().findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts())
                bound << helpKeyText(key);
        // Lines from the program specific header on, such as "Ctrl-Space - Code completion list",
        // are not required to be action shortcuts, so reading stops there.
        const QList<HelpLine> lines =
            helpLines(window().shortcutsText(), "----- Program specific shortcuts -----");
        // Guards against a parse that finds nothing and so verifies nothing.
        QVERIFY(lines.size() >= 20);
        for (const HelpLine& line : lines)
            for (const QString& key : line.keys)
                QVERIFY2(bound.contains(key), qPrintable(key + " - " + line.meaning));
    }

    void theHelpKeepsItsPartsAndNamesEveryPage() {
        const QStringList text = window().shortcutsText().split('\n');
        QCOMPARE(text.first(), QString("----- Global shortcuts -----"));
        const qsizetype within = text.indexOf("----- Within program -----");
        const qsizetype specific = text.indexOf("----- Program specific shortcuts -----");
        QVERIFY(within > 0 && specific > within);
        const QStringList global = text.mid(1, within - 1);
        QVERIFY(global.contains("Ctrl-L / Ctrl-Shift-L - Projects List"));
        QVERIFY(global.contains("Ctrl-N - Spawn new session"));
        QVERIFY(global.contains("Escape - Close the open panel"));
        // From the "Within program" header up to the line before the program specific one; page
        // captions are unindented and their keys indented two spaces.
        const QStringList windowPart = text.mid(within, specific - within);
        for (const char* caption : {"Query Editor:", "Edit Object:", "Edit Table:", "Compare DDL:"})
            QVERIFY2(windowPart.contains(caption), caption);
        QVERIFY(windowPart.contains("  F5 - Execute selected query text"));
        QVERIFY(windowPart.contains("  Ctrl-Q - DB view"));
        QVERIFY(windowPart.contains("  F8 - Browse Schema"));
        // The pages without window-wide keys of their own are left out rather than shown empty.
        QVERIFY(!windowPart.contains("Data Import:"));
        // Everything from the program specific header to the end of the text.
        const QStringList editorPart = text.mid(specific);
        QVERIFY(editorPart.contains("Query Editor:"));
        QVERIFY(editorPart.contains("  Ctrl-Space - Code completion list"));
    }

    // A key given to an action later shows in the help with no other change.
    void aChangedKeyShowsInTheHelpByItself() {
        QAction* execute = windowAction(window(), "ActionExecuteSql");
        const QList<QKeySequence> keys = execute->shortcuts();
        execute->setShortcuts({QKeySequence(Qt::Key_F6)});
        // The text is read and the old keys put back before any check, since a failing QVERIFY
        // returns at once and would leave F6 on the action for the later tests.
        const QString changed = window().shortcutsText();
        execute->setShortcuts(keys);
        QVERIFY(changed.contains("  F6 - Execute selected query text"));
        // Without the leading spaces this matches F5 with that meaning anywhere in the text, in
        // any part.
        QVERIFY(!changed.contains("F5 - Execute selected query text"));
    }

    void theShortcutsItemShowsTheHelpOfTheMoment() {
        QAction* item = windowAction(window(), "miShortcuts");
        // Triggering the menu item is the path the user takes; the panel then has to hold the help
        // as built at this moment.
        item->trigger();
        ShortcutsPanel* panel = window().shortcutsPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->helpText(), window().shortcutsText());
        // Escape sent to the window closes the panel, the behaviour the help's global "Escape -
        // Close the open panel" line describes.
        QTest::keyClick(&window(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
    }

    void theAboutBoxShowsTheVersionTheLicenceAndEveryLibrary() {
        windowAction(window(), "miAbout")->trigger();
        auto* about = window().findChild<AboutDialog*>("AboutBox");
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), QString("About Tessix Studio"));
        // Built from data and size so the text ends exactly where kTessixVersion does.
        const QString version = QString::fromUtf8(kTessixVersion.data(), qsizetype(kTessixVersion.size()));
        QVERIFY(!version.isEmpty());
        // The labels are looked up by object name; a missing one would be a null dereference here
        // rather than a clean failure.
        QVERIFY(about->findChild<QLabel*>("lblAboutVersion")->text().contains("Tessix Studio " + version));
        QVERIFY(about->findChild<QLabel*>("lblAboutLicence")->text().contains("GPL-3.0-or-later"));

        // The table must list the libraries in the order linkedLibraries gives them, one row each,
        // name in column 0 and licence in column 1.
        const std::span<const LinkedLibrary> libraries = linkedLibraries();
        QTableWidget* table = about->libraries();
        QCOMPARE(table->rowCount(), int(libraries.size()));
        for (int row = 0; row < table->rowCount(); ++row) {
            const LinkedLibrary& library = libraries[size_t(row)];
            QCOMPARE(table->item(row, 0)->text().toStdString(), library.name);
            QCOMPARE(table->item(row, 1)->text().toStdString(), library.licence);
        }

        about->findChild<QPushButton*>("bCopyVersion")->click();
        // The copy button puts on the clipboard the same program name and version the version
        // label shows.
        QCOMPARE(QApplication::clipboard()->text(), "Tessix Studio " + version);
        about->reject();
        // Closed, the box goes: opening it again and again leaves one box at a time and none at the end.
        QTRY_VERIFY(window().findChildren<AboutDialog*>().isEmpty());
        // Three rounds show that each trigger makes one new box and each reject removes it, with
        // no box left over.
        for (int i = 0; i < 3; ++i) {
            windowAction(window(), "miAbout")->trigger();
            const QList<AboutDialog*> boxes = window().findChildren<AboutDialog*>();
            QCOMPARE(boxes.size(), 1);
            boxes.first()->reject();
            QTRY_VERIFY(window().findChildren<AboutDialog*>().isEmpty());
        }
    }

    // The menus' Alt keys work from the query editor: Alt-H opens the Help menu and types nothing.
    void altKeysOpenTheMenusFromTheQueryEditor() {
        SqlEditor* editor = test::queryPage(window())->editor();
        // The window is made active and the editor focused so the key goes the way a user's would,
        // through the focused editor.
        QApplication::setActiveWindow(&window());
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        const QString before = editor->text();
        QMenu* help = nullptr;
        for (QAction* menu : window().menuBar()->actions())
            if (menu->text() == "&Help")
                help = menu->menu();
        QVERIFY(help);
        bool opened = false;
        // The menu is closed on the next turn of the event loop from inside aboutToShow, so the
        // test does not stay in an open menu.
        const QMetaObject::Connection shown = connect(help, &QMenu::aboutToShow, help, [help, &opened] {
            opened = true;
            QTimer::singleShot(0, help, [help] { help->close(); });
        });
        // As the window system sends it: the key with its text.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_H, QString("h"), Qt::AltModifier);
        QTRY_VERIFY(opened);
        // Disconnected so later openings of the Help menu are not closed by this lambda.
        disconnect(shown);
        QCOMPARE(editor->text(), before);
    }

    // "--help" and "--version" print and end before anything needs a display (there is none here, and the
    // platform plug-in named could not start without one).
    void helpAndVersionNeedNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("printed");
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: tessix [PROJECT] [SWITCH...]";
        // "-h" still counts when it follows a project argument rather than coming first.
        QTest::newRow("-h after a project") << QStringList{"demo", "-h"} << "Usage: tessix";
        QTest::newRow("--version") << QStringList{"--version"}
                                   << "tessix " + QString::fromUtf8(kTessixVersion.data(),
                                                                    qsizetype(kTessixVersion.size()));
    }
    void helpAndVersionNeedNoDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, printed);
        QProcess program;
        // The display variables are removed and xcb forced, so any start of the platform plug-in
        // would fail and the program could not exit with 0.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(environment);
        program.start(TESSIX_DESKTOP_BINARY, arguments);
        // waitForFinished returns false after 30 seconds if the program has not ended, failing the
        // row.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // On failure the message is what the program wrote to standard error.
        QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).startsWith(printed),
                 qPrintable(program.readAllStandardError()));
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"

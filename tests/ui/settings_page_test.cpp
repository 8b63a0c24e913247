// The Settings page in a real window over the demo project: opening and leaving it, each stored setting
// kept across a restart, the code page check, the export folder, "Show labs" and the completion switch.

#include "desktop_fixture.h"
#include "project/program_settings.h"
#include "ui/compare/compare_setup_page.h"
#include "ui/compare/compare_workspace_page.h"
#include "ui/export/export_panel.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/settings_page.h"
#include "ui/shell/shortcuts_panel.h"
#include "ui/widgets/caption_panel.h"
#include "util/strings.h"
#include "util/text_codec.h"
#include "util/text_file.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>

using namespace tessix;
namespace fs = std::filesystem;

namespace {

// Runs one desktop window over a sandboxed demo project, created in initTestCase and shared by the
// slots in declaration order, so each slot leaves the window on a page and with settings the next
// one starts from. Settings are changed as a user would, through the page's controls found by
// name, and read back through the window, the process-wide code page, the export panel and the
// settings file. restart destroys the window and builds a new one, optionally with command-line
// arguments, which lets the later slots check what is stored and what returns to its default.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// A value other than the default for each stored setting, as the user would type or tick it.
const std::map<std::string, std::string>& changedValues() {
    // The restart test looks up every stored setting here with at, which throws on a missing key;
    // the values carry blanks, brackets, quotes and non-ASCII text to check that they survive
    // storing.
    static const std::map<std::string, std::string> values = {
        {kDiffToolControl, "/opt/odd tools/diff [2]"},
        {kAnsiCodePageControl, "CP1251"},
        {kExportFolderControl, "/tmp/exports with blanks/ü#'"},
        {kAutoCloseDownloadControl, "0"},
    };
    return values;
}

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    MainWindow& window() { return *m_desktop->window; }
    SettingsPage* settings() { return window().settingsPage(); }
    QWidget* shownWidget() { return window().findChild<QStackedWidget*>("pcMain")->currentWidget(); }
    // Stops the whole run with qFatal if no control has that name or if it is not of the requested
    // type.
    template <class Control> Control* control(const char* name) {
        auto* found = qobject_cast<Control*>(settings()->control(name));
        if (!found)
            qFatal("no setting control %s", name);
        return found;
    }
    // Types the text into a text setting and leaves it, as a user does.
    void enter(const char* name, const QString& text) {
        auto* edit = control<QLineEdit>(name);
        edit->setText(text);
        // setText alone does not emit editingFinished, which the page reacts to, so it is emitted
        // by hand.
        emit edit->editingFinished();
    }
    QAction* button(const char* name) { return window().findChild<QAction*>(name); }
    bool buttonShown(const char* name) {
        // Shown means the action is visible and the tool bar has a visible widget for it.
        QWidget* widget = window().findChild<QToolBar*>("ToolBarMainTop")->widgetForAction(button(name));
        return button(name)->isVisible() && widget && widget->isVisible();
    }
    void restart(std::vector<std::string> arguments = {}) {
        // The old window goes first so two never exist at once, and the new one must reach idle
        // before the slot continues.
        m_desktop.reset();
        m_desktop = std::make_unique<test::Desktop>(std::move(arguments));
        QVERIFY(m_desktop->waitUntilIdle());
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
        // The code page is process-wide and these tests change it, so it is set back for whatever
        // runs after.
        setAnsiCodePage("WINDOWS-1252");
    }

    void theKeysShowThePageAndEscapeOrCloseReturnToThePageBefore() {
        QWidget* start = shownWidget();
        QVERIFY(start != settings());
        // The keys work while the query editor has the focus.
        SqlEditor* editor = test::queryPage(window())->editor();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        // Ctrl+Shift+O from inside the editor opens the page and puts focus on the diff tool
        // field.
        QTest::keyClick(editor, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(shownWidget(), static_cast<QWidget*>(settings()));
        QVERIFY(settings()->panel()->isVisible());
        QCOMPARE(settings()->panel()->objectName(), QString("panelSettings"));
        QCOMPARE(settings()->panel()->caption(), QString("Settings"));
        QTRY_VERIFY(QApplication::focusWidget() == settings()->control(kDiffToolControl));
        // The shortcuts panel closes first, then the page goes, also from inside a field.
        showPanelCentered(window().shortcutsPanel());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window().shortcutsPanel()->isVisible());
        QCOMPARE(shownWidget(), static_cast<QWidget*>(settings()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(shownWidget(), start);

        // Tools > "Options" from another page; "Close" brings that page back with its button down.
        button("bQuickBackup")->trigger();
        QWidget* backup = shownWidget();
        QVERIFY(backup != start);
        QAction* options = nullptr;
        // The Options item is searched by text in the visible Tools menu.
        for (QAction* menu : window().menuBar()->actions())
            if (menu->text() == "&Tools" && menu->isVisible())
                for (QAction* item : menu->menu()->actions())
                    if (item->text() == "Options")
                        options = item;
        QVERIFY(options && options->isVisible());
        QCOMPARE(options->shortcut(), QKeySequence("Ctrl+Shift+O"));
        options->trigger();
        QCOMPARE(shownWidget(), static_cast<QWidget*>(settings()));
        QTest::mouseClick(settings()->closeButton(), Qt::LeftButton);
        QCOMPARE(shownWidget(), backup);
        // Closing returns to the page shown before and keeps its tool button checked.
        QVERIFY(button("bQuickBackup")->isChecked());
        // Escape elsewhere leaves the page alone.
        QTest::keyClick(&window(), Qt::Key_Escape);
        QCOMPARE(shownWidget(), backup);
        // Back to the query page for the next slot.
        button("bShowQueryPage")->trigger();
    }

    void theDiffToolSetHereIsTheOneTheComparisonUses() {
        enter(kDiffToolControl, "sh");
        auto& compare = *window().pages().find<CompareWorkspacePage>();
        // The comparison holds the resolved program path, ending in /sh, while its setup field
        // shows the text as typed.
        QVERIFY(QString::fromStdString(compare.diffTool().program).endsWith("/sh"));
        window().findChild<QAction*>(compare.action().objectName)->trigger();
        QVERIFY(compare.setupShowing());
        QCOMPARE(compare.setupPage().diffToolEdit()->text(), QString("sh"));
        // Cleared so the value does not carry into later slots.
        enter(kDiffToolControl, "");
    }

    void everySettingHasItsControlExplanationAndBrowseButton() {
        for (const ProgramSetting& setting : programSettings()) {
            QWidget* widget = settings()->control(setting.control);
            QVERIFY2(widget, setting.control.c_str());
            const bool isSwitch = setting.kind == SettingKind::Switch;
            // Switches are check boxes; every other kind is a line edit.
            QCOMPARE(bool(qobject_cast<QCheckBox*>(widget)), isSwitch);
            auto* explanation = settings()->findChild<QLabel*>(qt(setting.control + "Explanation"));
            QVERIFY2(explanation && explanation->wordWrap(), setting.control.c_str());
            QCOMPARE(explanation->text(), qt(setting.explanation));
            QCOMPARE(explanation->foregroundRole(), QPalette::PlaceholderText);
            const bool browses = setting.kind == SettingKind::Program || setting.kind == SettingKind::Folder;
            // Only Program and Folder settings get a Browse button.
            QCOMPARE(bool(settings()->findChild<QPushButton*>(qt(setting.control + "Browse"))), browses);
        }
        // One diff tool control in the window: the debug page no longer has a mirror of its own.
        QCOMPARE(window().findChildren<QLineEdit*>(kDiffToolControl).size(), 1);
    }

    void anUnknownCodePageIsRefusedAndThePageInUseKept() {
        const size_t before = m_desktop->errors().size();
        enter(kAnsiCodePageControl, "NO-SUCH-PAGE");
        // The refused name leaves the page in use and writes that page back into the field; the
        // one new error names both.
        QCOMPARE(ansiCodePage(), std::string("WINDOWS-1252"));
        QCOMPARE(control<QLineEdit>(kAnsiCodePageControl)->text(), QString("WINDOWS-1252"));
        const std::vector<std::string> errors = m_desktop->errors();
        QCOMPARE(errors.size(), before + 1);
        QVERIFY2(errors.back().find("NO-SUCH-PAGE") != std::string::npos &&
                     errors.back().find("WINDOWS-1252 stays in use") != std::string::npos,
                 errors.back().c_str());
        // A known page applies at once; an empty field means the default.
        enter(kAnsiCodePageControl, "CP1250");
        QCOMPARE(ansiCodePage(), std::string("CP1250"));
        // The new page takes effect at once, as the changed conversion shows.
        QCOMPARE(ansiToUtf8("\x8a"), std::string("Š"));
        enter(kAnsiCodePageControl, "");
        QCOMPARE(ansiCodePage(), std::string("WINDOWS-1252"));
        QCOMPARE(control<QLineEdit>(kAnsiCodePageControl)->text(), QString("WINDOWS-1252"));
        // The accepted entry and the empty one add no error.
        QCOMPARE(m_desktop->errors().size(), before + 1);
    }

    void theExportPanelWritesIntoTheChosenFolder() {
        auto* panel = window().findChild<ExportPanel*>("panelExportToMdb");
        QVERIFY(panel);
        std::vector<std::string> shown;
        // Written paths are collected here instead of being shown.
        panel->showFile = [&shown](const std::string& path) { shown.push_back(path); };
        // An absolute folder with blanks, brackets and non-ASCII is used as typed; a relative one
        // lands under the sandbox; an empty one means the sandbox's exports folder.
        const struct {
            std::string setting;
            fs::path folder;
        } cases[] = {
            {(m_sandbox->path() / "my exports [1] ü#'$x").string(),
             m_sandbox->path() / "my exports [1] ü#'$x"},
            {"relative folder", m_sandbox->path() / "relative folder"},
            {"", m_sandbox->path() / "exports"},
        };
        for (const auto& c : cases) {
            enter(kExportFolderControl, qt(c.setting));
            panel->open();
            QCOMPARE(panel->folderField()->text(), qt(c.folder.string()));
            // Page 2 is the one whose TSV file name is filled in below.
            panel->pages()->setCurrentIndex(2);
            panel->fileNameField(ExportFormat::Tsv)->setText("customers");
            shown.clear();
            const std::string written = panel->exportShownPage();
            QCOMPARE(written, (c.folder / "customers.tsv").string());
            QVERIFY2(fs::file_size(written) > 0, written.c_str());
            // Removed so a later case cannot pass on an earlier case's file.
            fs::remove(written);
            panel->hide();
        }
    }

    void showLabsHidesAndShowsTheLabsButtonsAndTheirPagesStayReachable() {
        // The labs buttons start hidden in a run without arguments.
        QVERIFY(!buttonShown("bShowImportPage"));
        QVERIFY(!buttonShown("bQuickBackup"));
        auto* labs = control<QCheckBox>(kShowLabsControl);
        QVERIFY(!labs->isChecked());
        // A hidden button still shows its page when triggered (as the command line's runs do).
        QWidget* before = shownWidget();
        button("bShowImportPage")->trigger();
        QVERIFY(shownWidget() != before);
        QVERIFY(button("bShowImportPage")->isChecked());
        button("bShowQueryPage")->trigger();
        // Ctrl+Shift+Alt+L ticks Show labs; the buttons appear through the event loop, hence
        // QTRY_VERIFY.
        QTest::keyClick(&window(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        QVERIFY(labs->isChecked());
        QTRY_VERIFY(buttonShown("bShowImportPage"));
        QTRY_VERIFY(buttonShown("bQuickBackup"));
        labs->click();
        QTRY_VERIFY(!buttonShown("bShowImportPage"));
        QTRY_VERIFY(!buttonShown("bQuickBackup"));
    }

    void theCompletionSwitchIsTheEditMenusAction() {
        auto* box = control<QCheckBox>(kSqlAutoCompleteControl);
        QAction* action = window().findChild<QAction*>("miEnableSqlAutoComplete");
        // The box and the Edit menu's action mirror each other in both directions.
        QVERIFY(box->isChecked() && action->isChecked());
        box->click();
        QVERIFY(!action->isChecked());
        action->trigger();
        QVERIFY(box->isChecked());
        box->click(); // off, to see that a restart turns it back on
    }

    void storedSettingsSurviveARestartAndTheOthersStartAtTheirDefaults() {
        for (const auto& [name, value] : changedValues()) {
            // Switches are set directly; text settings go through enter so each is applied as when
            // a user leaves the field.
            if (findProgramSetting(name)->kind == SettingKind::Switch)
                control<QCheckBox>(name.c_str())->setChecked(value == "1");
            else
                enter(name.c_str(), qt(value));
        }
        QCOMPARE(ansiCodePage(), std::string("CP1251"));
        control<QCheckBox>(kShowLabsControl)->setChecked(true);
        setAnsiCodePage("WINDOWS-1252"); // the next window applies the stored page at its start
        restart();
        const std::vector<std::string> lines = readTextFileLines(m_sandbox->path() / "tessix.ini");
        for (const ProgramSetting& setting : programSettings()) {
            // Each stored setting has an "[entry]" section line with its value on the next line;
            // unstored settings have no section.
            const auto section = std::find(lines.begin(), lines.end(), "[" + storeEntryOf(setting) + "]");
            QCOMPARE(section != lines.end(), setting.stored);
            if (!setting.stored)
                continue;
            const std::string& value = changedValues().at(setting.control);
            QVERIFY2(section + 1 != lines.end() && section[1].find(value) != std::string::npos,
                     storeEntryOf(setting).c_str());
            if (setting.kind == SettingKind::Switch)
                QCOMPARE(control<QCheckBox>(setting.control.c_str())->isChecked(), value == "1");
            else
                QCOMPARE(control<QLineEdit>(setting.control.c_str())->text(), qt(value));
        }
        QCOMPARE(ansiCodePage(), std::string("CP1251"));
        // Completion, turned off in the previous slot, is back on after the restart, and Show
        // labs, ticked above, is off again.
        QVERIFY(control<QCheckBox>(kSqlAutoCompleteControl)->isChecked());
        QVERIFY(!control<QCheckBox>(kShowLabsControl)->isChecked());
        QVERIFY(!buttonShown("bQuickBackup"));
    }

    void anOlderSettingsFileLoadsWithTheDefaultsAndABadCodePageIsReported() {
        m_desktop.reset();
        setAnsiCodePage("WINDOWS-1252");
        const fs::path file = m_sandbox->path() / "tessix.ini";
        std::vector<std::string> older;
        // Keeps the lines before the diff tool section, then writes that section with a value line
        // starting with ">", which loads as meld.
        for (const std::string& line : readTextFileLines(file)) {
            if (line.starts_with("[edDiffTool.Text]"))
                break;
            older.push_back(line);
        }
        older.insert(older.end(), {"[edDiffTool.Text]", ">meld"});
        writeTextFileLines(file, older);
        // With debug the labs buttons are also expected to show from the start.
        restart({"debug"});
        QCOMPARE(control<QLineEdit>(kDiffToolControl)->text(), QString("meld"));
        for (const ProgramSetting& setting : programSettings()) {
            if (!setting.stored || setting.control == kDiffToolControl)
                continue;
            if (setting.kind == SettingKind::Switch)
                QCOMPARE(control<QCheckBox>(setting.control.c_str())->isChecked(),
                         setting.defaultValue == "1");
            else
                QCOMPARE(control<QLineEdit>(setting.control.c_str())->text(), qt(setting.defaultValue));
        }
        // The dropped settings come back at their defaults without any error.
        QVERIFY2(m_desktop->errors().empty(), join(m_desktop->errors(), "\n").c_str());
        // "debug" shows the labs buttons from the start.
        QVERIFY(control<QCheckBox>(kShowLabsControl)->isChecked());
        QTRY_VERIFY(buttonShown("bShowImportPage"));
        QTRY_VERIFY(buttonShown("bQuickBackup"));

        m_desktop.reset();
        std::vector<std::string> lines = readTextFileLines(file);
        const auto section = std::find(lines.begin(), lines.end(), "[ansi_code_page.Text]");
        QVERIFY(section != lines.end() && section + 1 != lines.end());
        // An unknown page in the stored file is reported once at start, and the default page stays
        // in use.
        section[1] = ">NO-SUCH-PAGE";
        writeTextFileLines(file, lines);
        restart();
        QCOMPARE(ansiCodePage(), std::string("WINDOWS-1252"));
        QCOMPARE(control<QLineEdit>(kAnsiCodePageControl)->text(), QString("WINDOWS-1252"));
        QCOMPARE(m_desktop->errors().size(), size_t(1));
        QVERIFY(m_desktop->errors().front().find("NO-SUCH-PAGE") != std::string::npos);
    }

    // Import and Quick Backup start hidden, but for the demo and "debug". Last: it restarts the window.
    void theLabsButtonsStartAsTheCommandLineSays() {
        for (const auto& [arguments, shown] : std::vector<std::pair<std::vector<std::string>, bool>>{
                 {{}, false}, {{"demo"}, true}, {{"debug"}, true}}) {
            restart(arguments);
            QCOMPARE(control<QCheckBox>(kShowLabsControl)->isChecked(), shown);
            QCOMPARE(buttonShown("bShowImportPage"), shown);
            QCOMPARE(buttonShown("bQuickBackup"), shown);
        }
    }
};

QTEST_MAIN(SettingsPageTest)
#include "settings_page_test.moc"

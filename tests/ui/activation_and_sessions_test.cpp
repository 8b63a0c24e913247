// Coming back to the program re-reads what another running copy changed; "Spawn new session" starts
// another copy of the program.

#include "client/local_agent_host.h"
#include "desktop_fixture.h"
#include "foreign_copy.h"
#include "project/file_times.h"
#include "project/project_controller.h"
#include "project/settings_folder.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/results/result_grid.h"
#include "ui/results/result_views.h"
#include "ui/shell/new_session.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "workspace/query/query_pages.h"

#include <QComboBox>
#include <QProcess>
#include <QTableView>
#include <chrono>

using namespace tessix;
namespace fs = std::filesystem;

namespace {

// Grid captions for the query below, joined with "|" the way the column sizes file stores them.
// AutoRowId leads although the statement does not select it.
constexpr const char* kCaptions = "AutoRowId|CustomerId|Name";

// Two statements with the captions above; the grid keeps its widths only for the statement shown last.
QString customersAbove(int id) {
    // The id only changes the statement text; the two calls give different statements with the
    // same three captions.
    return QString("select CustomerId, Name from Customers where CustomerId > %1 limit 3").arg(id);
}

} // namespace

// One window and one sandbox serve every slot, in order. A slot that changes the page, the editor
// or the program starter leaves that change for the next slot.
class ActivationAndSessionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;
    // What "Spawn new session" asked to start, and the application settings file as it was at that moment.
    std::vector<ProgramCommand> m_started;
    std::string m_settingsWhenStarted;

    // Each accessor goes through the current window, so it reaches the page that is current when
    // it is called.
    MainWindow& window() { return *m_desktop->window; }
    QueryPage& page() { return *test::queryPage(window()); }
    SqlEditor& editor() { return *page().editor(); }
    QTableView& grid() { return *page().results()->grid()->view(); }
    ProjectDetails& details() { return window().projectController().currentDetails; }
    std::string applicationSettingsFile() { return getSettingsFile(applicationSettingsFileName()); }

    // F5 runs the editor's text, and the helper waits until the desktop is idle. A failed QVERIFY
    // returns only from this helper, so the calling slot goes on.
    void runText(const QString& text) {
        editor().setText(text);
        editor().setFocus();
        QTest::keyClick(&editor(), Qt::Key_F5);
        QVERIFY(m_desktop->waitUntilIdle());
    }

    // The offscreen platform never takes the focus away from the program, so the test announces what the
    // window system announces when the user comes back from another program.
    static void comeBackToTheProgram() { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }

    void recordSessionStarts() {
        // Replaces how the window starts programs. The lambda records the command and a copy of
        // the settings file taken at that moment, then reports success without starting anything.
        window().setProgramStarter([this](const ProgramCommand& command) {
            m_started.push_back(command);
            m_settingsWhenStarted = readTextFile(applicationSettingsFile());
            return true;
        });
    }

private slots:
    // The sandbox is built before the desktop here and released after it in cleanupTestCase.
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        // Starting this test program again would run every test once more.
        recordSessionStarts();
        QVERIFY(window().projectActive());
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }

    // Each row moves the file's time by the given milliseconds after the time was recorded. Shifts
    // under 2000 ms count as unchanged in either direction. Exactly 3600000 ms is taken as a clock
    // change, but 3598000 and 3602000 count as changes.
    void fileChangesCountFromTwoWholeSecondsWhateverTheFraction_data() {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("changed");
        QTest::newRow("one second") << 1000 << false;
        QTest::newRow("just under two seconds") << 1999 << false;
        QTest::newRow("two seconds") << 2000 << true;
        QTest::newRow("two seconds earlier") << -2000 << true;
        QTest::newRow("3598 seconds") << 3598000 << true;
        QTest::newRow("an hour: a clock change") << 3600000 << false;
        QTest::newRow("3602 seconds") << 3602000 << true;
    }
    void fileChangesCountFromTwoWholeSecondsWhateverTheFraction() {
        QFETCH(int, milliseconds);
        QFETCH(bool, changed);
        test::TempFolder folder;
        const fs::path file = folder.write("Columns.ini", "A\r\n1\r\n");
        // Floors to a whole second. The loop then adds fractions from 0 to 999999999 ns, and every
        // fraction must give the same answer.
        const auto second = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file));
        for (const long nanoseconds : {0L, 1L, 123456789L, 500000000L, 876543210L, 999999999L}) {
            const auto recorded = second + std::chrono::nanoseconds(nanoseconds);
            fs::last_write_time(file, recorded);
            // The time is recorded with the fraction in place; only then is the file moved by the
            // row's offset.
            const DateValue recordedTime = fileModificationTime(file);
            fs::last_write_time(file, recorded + std::chrono::milliseconds(milliseconds));
            // The failing fraction is printed with the message.
            QVERIFY2(isFileChangedSince(file, recordedTime) == changed,
                     qPrintable(QString("fraction %1 ns").arg(nanoseconds)));
        }
    }

    void comingBackReadsTheColumnWidthsAnotherCopySaved_data() {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("read");
        QTest::newRow("one second later") << 1000 << false;
        QTest::newRow("two seconds later") << 2000 << true;
        QTest::newRow("an hour later: a clock change") << 3600000 << false;
    }
    void comingBackReadsTheColumnWidthsAnotherCopySaved() {
        QFETCH(int, milliseconds);
        QFETCH(bool, read);
        // The first run fixes the grid's captions, so the widths are saved under kCaptions.
        runText(customersAbove(1));
        grid().setColumnWidth(2, 111);
        page().results()->rememberColumnWidths();
        const fs::path file = details().columnSizesFile;
        // The saved file must already hold the captions line before another copy's write is
        // imitated.
        QVERIFY(contains(readTextFile(file), std::string(kCaptions) + "\r\n"));
        // The saved time is taken before the rewrite, so the next line can place the rewritten
        // file's time relative to it.
        const auto saved = fs::last_write_time(file);

        // Imitates another copy saving width 157 for the third column.
        writeTextFileLines(file, {kCaptions, "40|60|157"});
        fs::last_write_time(file, saved + std::chrono::milliseconds(milliseconds));
        comeBackToTheProgram();
        runText(customersAbove(2));
        // A second statement shows whether coming back re-read the file (157) or kept the width
        // set here (111).
        QCOMPARE(grid().columnWidth(2), read ? 157 : 111);
        QVERIFY(m_desktop->errors().empty());
    }

    void comingBackListsThePagesAnotherCopyMadeOrDeleted() {
        QueryPages& pages = page().pages();
        // The page file must exist on disk, since its folder is where the other copy's page is
        // written.
        const fs::path current = pages.currentPath();
        QVERIFY(!current.empty());
        const QString currentName = QString::fromStdString(current.filename().string());
        const fs::path made = current.parent_path() / "editor_900.sql";
        editor().setText("select 'typed, not saved' as t");
        // Reads names() on every call, so it sees the list as it is after each return to the
        // program.
        const auto listed = [&] {
            return std::find(pages.names().begin(), pages.names().end(), "editor_900.sql") !=
                   pages.names().end();
        };

        writeTextFileUtf8(made, "select 900");
        comeBackToTheProgram();
        QVERIFY(listed());
        QVERIFY(page().pageList()->findText("editor_900.sql") >= 0);
        // A new page in the folder joins the list, but the current page and its unsaved text stay
        // as they were.
        QCOMPARE(page().pageList()->currentText(), currentName);
        QCOMPARE(QString::fromStdString(pages.currentPath()), QString::fromStdString(current.string()));
        QCOMPARE(editor().text(), QString("select 'typed, not saved' as t"));

        // Deleting the file and coming back must drop it from the list and from the page combo
        // box.
        fs::remove(made);
        comeBackToTheProgram();
        QVERIFY(!listed());
        QCOMPARE(page().pageList()->findText("editor_900.sql"), -1);
        QCOMPARE(page().pageList()->currentText(), currentName);
        QCOMPARE(editor().text(), QString("select 'typed, not saved' as t"));
    }

    void aNewSessionRunsTheProgramAgainKeepingNoinstallOnly_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        // Only "noinstall" is carried over, with or without a leading "/", and only in that exact
        // case. Every other argument is dropped.
        QTest::newRow("no arguments") << QStringList{} << QStringList{};
        QTest::newRow("noinstall") << QStringList{"noinstall"} << QStringList{"noinstall"};
        QTest::newRow("/noinstall") << QStringList{"demo", "/noinstall"} << QStringList{"noinstall"};
        QTest::newRow("letter case counts") << QStringList{"NoInstall"} << QStringList{};
        QTest::newRow("other switches stay here")
            << QStringList{"Demo project", "debug", "project=Demo"} << QStringList{};
    }
    void aNewSessionRunsTheProgramAgainKeepingNoinstallOnly() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        std::vector<std::string> given;
        for (const QString& argument : arguments)
            given.push_back(argument.toStdString());
        // The program path passed in becomes command.program unchanged.
        const ProgramCommand command = newSessionCommand(CommandLine(given), "/opt/tessix/bin/tessix");
        QCOMPARE(command.program, QString("/opt/tessix/bin/tessix"));
        QCOMPARE(command.arguments, expected);
    }

    void ctrlNSavesTheSettingsThenStartsThisProgramAgain() {
        m_started.clear();
        // The value is set in memory only, and the next check confirms it is not yet in the file.
        window().projectController().applicationSettings().owner().setNumber("edSplitterHeight", 321);
        QVERIFY(!contains(readTextFile(applicationSettingsFile()), "321"));
        editor().setFocus();
        QTest::keyClick(&editor(), Qt::Key_N, Qt::ControlModifier);
        // QTRY waits because the start may not happen inside the key press.
        QTRY_COMPARE(m_started.size(), size_t(1));
        QCOMPARE(m_started[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(m_started[0].arguments, QStringList{});
        // The snapshot taken when the program started already holds the new value, so the settings
        // are saved before the start.
        QVERIFY(contains(m_settingsWhenStarted, "[edSplitterHeight.Value]\r\n321"));
        QVERIFY(m_desktop->errors().empty());
    }

    void aProjectOpenedInANewSessionIsNamedOnItsCommandLine() {
        m_started.clear();
        // Unlike newSessionCommand, which drops "project=", startNewSession passes its arguments
        // through as given.
        window().startNewSession({"/project=Sales (test)"});
        QCOMPARE(m_started.size(), size_t(1));
        QCOMPARE(m_started[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(m_started[0].arguments, QStringList{"/project=Sales (test)"});
    }

    void aSessionThatCannotStartIsReported() {
        const size_t errorsBefore = m_desktop->errors().size();
        // This starter tries a path that does not exist, so the start fails.
        window().setProgramStarter([](const ProgramCommand& command) {
            return startDetachedProgram({"/nonexistent/tessix", command.arguments});
        });
        window().findChild<QAction*>("miSpawnNewSession")->trigger();
        // Puts back the recording starter, so later slots never start a real program.
        recordSessionStarts();
        QCOMPARE(m_desktop->errors().size(), errorsBefore + 1);
        // The error names the application's own path, not the path the starter tried.
        QCOMPARE(QString::fromStdString(m_desktop->errors().back()),
                 "Could not start " + QCoreApplication::applicationFilePath());
    }

    void theSessionCommandStartsARealProgramThatShowsItsWindow() {
        test::TempFolder home;
        test::ForeignCopy copy(home.path());
        // Builds the same command a new session would use, for the desktop binary, then adds
        // "demo" and "exit_when_shown".
        ProgramCommand command = newSessionCommand(CommandLine(), TESSIX_DESKTOP_BINARY);
        command.arguments << "demo"
                          << "exit_when_shown";
        copy.process.start(command.program, command.arguments);
        QVERIFY(copy.process.waitForStarted());
        // Waits up to 60 s for the copy to exit by itself once its window is shown.
        QTRY_COMPARE_WITH_TIMEOUT(copy.process.state(), QProcess::NotRunning, 60000);
        QCOMPARE(copy.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.process.exitCode(), 0);
        QVERIFY(copy.process.readAllStandardOutput().contains("tessix: main window shown after "));
        // The copy must create its project list under the temporary home.
        QVERIFY(fs::exists(home.path() / "tessix-studio" / "TessixProjects.ini"));
        // Stops the local agent the copy started, and then checks that no port is left running.
        stopLocalAgent(copy.agentFolder());
        QVERIFY(!runningLocalAgentPort(copy.agentFolder()));
    }
};

QTEST_MAIN(ActivationAndSessionsTest)
#include "activation_and_sessions_test.moc"

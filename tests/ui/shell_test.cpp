// The main window's services: tasks, messages, alerts, please-wait panels, the project dialog
// guard, the modified marker and the crash report.

#include "client/local_agent_host.h"
#include "desktop_fixture.h"
#include "project/named_lock.h"
#include "project/project_controller.h"
#include "ui/query/query_page.h"
#include "ui/query/query_search_panel.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/messages_panel.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/shortcuts_panel.h"
#include "ui/shell/tasks_panel.h"
#include "util/text_file.h"
#include "workspace/shell/crash_handler.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessix;

// Every test slot below runs in declaration order against one shared window built in initTestCase,
// so each test sees what earlier ones left behind: the project-dialog count, task ids, panel
// visibility and the editor's modified state.
class ShellTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;
    // Counts calls of the dialog service's projectManager hook. It stands at 1 after startup, and
    // later tests compare against a saved value of it.
    int m_projectDialogs = 0;

    // Valid only between initTestCase and cleanupTestCase, while m_desktop holds a window.
    MainWindow& window() { return *m_desktop->window; }

private slots:
    void initTestCase() {
        // The sandbox comes first and is reset last. Later tests read files the window writes
        // under its path, such as pending_alerts.log and tessix.ini.
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        // No project dialog: the window starts without a project.
        m_desktop = std::make_unique<test::Desktop>(std::vector<std::string>{}, [this](MainWindow&) {
            // The factory hands the window a DialogService whose projectManager hook only counts
            // calls, so no real dialog opens. The lambda captures this, which outlives the
            // desktop.
            DialogService dialogs;
            dialogs.projectManager = [this] { ++m_projectDialogs; };
            return dialogs;
        });
    }
    void cleanupTestCase() {
        // The desktop is torn down before the sandbox, the reverse of creation.
        m_desktop.reset();
        m_sandbox.reset();
    }

    // Startup without any project calls the dialog hook exactly once, leaves no active project and
    // shows the placeholder in status field 2.
    void startingWithoutProjectsOpensTheProjectDialog() {
        QCOMPARE(m_projectDialogs, 1);
        QVERIFY(!window().projectActive());
        QCOMPARE(window().statusText(2), QString("<no project>"));
        QCOMPARE(window().windowTitle(), QString("Tessix Studio 1.0"));
    }

    // Ids are consecutive: if the first is n, the next two are n + 1 and n + 2. The panel is
    // pinned to the right with an 8-pixel gap, so a 1000-pixel window and a 300-pixel panel put it
    // at x 692.
    void tasksGetIdsFromOneAndTheLastClearHidesThePanel() {
        TaskList& tasks = window().tasks();
        const int first = tasks.addTask("Refreshing cache", "t5", nullptr);
        const int second = tasks.addTask("second", "t5", nullptr);
        const int third = tasks.addTask("third", "t5", nullptr);
        QCOMPARE(second, first + 1);
        QCOMPARE(third, first + 2);
        TasksPanel* panel = window().tasksPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->x(), window().width() - panel->width() - 8);
        QCOMPARE(panel->view()->topLevelItemCount(), 3);
        // Tasks are cleared out of order. The panel stays up while any task remains, and only
        // clearing the last remaining task hides it and ends tasksInProgress.
        tasks.clearTaskById(third);
        tasks.clearTaskById(first);
        QVERIFY(panel->isVisible());
        tasks.clearTaskById(second);
        QVERIFY(!panel->isVisible());
        QVERIFY(!tasks.tasksInProgress());
    }

    void cancellingTwiceMarksOnceAndTellsTheGroupOwnerEachTime() {
        TaskList& tasks = window().tasks();
        int told = 0;
        // The handler registered for group "t9" is called on each cancel of that group. It
        // receives the task's AgentTable with ActionCanceled already set.
        tasks.setGroupCancelHandler("t9", [&](AgentTable* cds) {
            QVERIFY(cds && cds->ActionCanceled);
            ++told;
        });
        auto cds = std::make_shared<AgentTable>(m_desktop->reporter);
        const int id = tasks.addTask("ExecSql: select 1", "t9", cds);
        // Adding a task with a table stores the new task id in the table's request state.
        QCOMPARE(cds->requestState().taskId, id);
        tasks.cancelTaskByGroupId("t9");
        // A second cancel still reaches the handler, so told becomes 2, but the row text keeps a
        // single "[c] " prefix.
        tasks.cancelTaskByGroupId("t9");
        QCOMPARE(told, 2);
        QCOMPARE(QString::fromStdString(tasks.rows().back().text), QString("[c] ExecSql: select 1"));
        // The panel mirrors the task list: column 1 of its first item carries the same marked
        // text.
        QCOMPARE(window().tasksPanel()->view()->topLevelItem(0)->text(1), QString("[c] ExecSql: select 1"));
        // Clearing by table removes the task that owns cds, which empties the list again.
        tasks.clearTaskAndFreeAgentTable(*cds);
        QVERIFY(!tasks.tasksInProgress());
    }

    // The panel stays hidden until the first message and lists the newest message on top. Its
    // bottom sits 188 pixels above the window's bottom, so a height of 800 and a panel of 200 give
    // y 412.
    void messagesShowTheirPanelNewestFirst() {
        MessagesPanel* panel = window().messagesPanel();
        QVERIFY(!panel->isVisible());
        window().logMessage("first");
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->y(), window().height() - panel->height() - 188);
        window().logMessage("second");
        QCOMPARE(panel->text(), QString("second\nfirst"));
        panel->hide();
    }

    // A popup alert counts as visible and goes by itself within 10 seconds. An alert raised while
    // the window is full screen shows no popup and is appended to pending_alerts.log in the
    // sandbox.
    void alertsBehindAFullScreenWindowGoToThePendingLog() {
        window().showAlert("shown as a popup");
        QCOMPARE(window().alerts().visibleCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(window().alerts().visibleCount(), 0, 10000);
        window().showFullScreen();
        // The window is activated, and the test waits for the full-screen state before raising the
        // alert.
        QApplication::setActiveWindow(&window());
        QTRY_VERIFY(window().isFullScreen());
        window().showAlert("performing incremental backup");
        window().showNormal();
        // Returning to normal size does not bring the held alert up as a popup.
        QCOMPARE(window().alerts().visibleCount(), 0);
        const std::string log = readTextFile(m_sandbox->path() / "pending_alerts.log");
        // The log must hold exactly one line: a "YYYY-MM-DD hh:mm:ss: " stamp, the message and
        // CRLF.
        QVERIFY(QRegularExpression(
                    "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: performing incremental backup\\r\\n$")
                    .match(QString::fromStdString(log))
                    .hasMatch());
    }

    // The main panel is centred across the width, so widths of 1000 and 400 pixels give x 300.
    // Level 1 with an empty message keeps the last message, level 0 hides the panel, and the
    // generic panel falls back to "Please wait..." when given no text.
    void pleaseWaitPanelsShowCentredAndHide() {
        PleaseWaitPanel* main = window().pleaseWaitMain();
        window().setMainPleaseWait(1, "Loading project");
        QVERIFY(main->isVisible());
        QCOMPARE(main->message(), QString("Loading project"));
        QCOMPARE(main->x(), (window().width() - main->width()) / 2);
        window().setMainPleaseWait(1, "");
        QCOMPARE(main->message(), QString("Loading project"));
        window().setMainPleaseWait(0, "");
        QVERIFY(!main->isVisible());
        window().setGenericPleaseWait(1, "");
        QCOMPARE(window().pleaseWaitGeneric()->message(), QString("Please wait..."));
        // Its Cancel button sets the flag that genericCancelRequested reports.
        window().pleaseWaitGeneric()->cancelButton()->click();
        QVERIFY(window().genericCancelRequested());
        window().setGenericPleaseWait(0, "");
        QVERIFY(!window().pleaseWaitGeneric()->isVisible());
    }

    // Each Escape closes one panel: the query page's search panel first, then the shortcuts panel
    // behind it.
    void escapeClosesTheSearchPanelThenTheShortcuts() {
        showPanelCentered(window().shortcutsPanel());
        test::queryPage(window())->searchPanel()->open();
        QTest::keyClick(&window(), Qt::Key_Escape);
        QVERIFY(!test::queryPage(window())->searchPanel()->isVisible());
        QVERIFY(window().shortcutsPanel()->isVisible());
        QTest::keyClick(&window(), Qt::Key_Escape);
        QVERIFY(!window().shortcutsPanel()->isVisible());
    }

    // Holding the named lock "tessix_project_manager2" stands in for another running copy. While
    // it is held, openProjectManager shows an info message instead of calling the dialog hook.
    void theProjectDialogIsRefusedWhileAnotherCopyShowsIt() {
        const int before = m_projectDialogs;
        {
            // The lock is taken inside this block so that it is given up when other leaves scope,
            // before the next call succeeds.
            auto other = NamedLock::tryAcquire(lockNameOf("tessix_project_manager2"));
            QVERIFY(other);
            window().openProjectManager();
        }
        QCOMPARE(m_projectDialogs, before);
        QCOMPARE(QString::fromStdString(m_desktop->infos().back()),
                 QString("Project manager is already active in another Tessix StudioL instance"));
        window().openProjectManager();
        QCOMPARE(m_projectDialogs, before + 1);
        // Ctrl+L typed in the SQL editor also calls the dialog hook once.
        QTest::keyClick(test::queryPage(window())->editor(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(m_projectDialogs, before + 2);
    }

    void theTitleMarksAModifiedEditor() {
        SqlEditor* editor = test::queryPage(window())->editor();
        editor->setText("changed");
        // QTRY is used because the title may change only after the event loop runs.
        QTRY_VERIFY(window().windowTitle().endsWith(" (*)"));
        editor->setModified(false);
        // Clearing the modified flag restores the plain title exactly.
        QTRY_COMPARE(window().windowTitle(), QString("Tessix Studio 1.0"));
    }

    void theApplicationSettingsKeepTheMirroredControls() {
        // Saving application settings writes tessix.ini in the sandbox. Each mirrored control gets
        // a section named object.property, and the value of edWorkStationId.Text follows its
        // header on a line starting with ">".
        window().projectController().applicationSettings().saveProject();
        const std::string settings = readTextFile(m_sandbox->path() / "tessix.ini");
        QVERIFY(settings.find("[edWorkStationId.Text]\r\n>") != std::string::npos);
        QVERIFY(settings.find("[edSplitterHeight.Value]") != std::string::npos);
    }

    void theMenusHoldThePagesItemsWithTheirKeys() {
        // Collects the visible, non-separator items of the top-level menu with that title as
        // "text|shortcut". An item without a shortcut ends in "|".
        const auto menuItems = [this](const QString& title) {
            QStringList items;
            for (QAction* menu : window().menuBar()->actions())
                if (menu->text() == title)
                    for (QAction* item : menu->menu()->actions())
                        if (!item->isSeparator() && item->isVisible())
                            items << item->text() + "|" + item->shortcut().toString();
            return items;
        };
        // The Database menu is compared whole and in order.
        QCOMPARE(menuItems("&Database"),
                 QStringList({"Browse Schema|F8", "Refresh Schema|Shift+F8", "View Database Text|"}));
        QVERIFY(menuItems("&Edit").contains("Refresh Cache|"));
        const QStringList pages = menuItems("&View");
        // View items are matched by prefix, because each page entry starts with a space and the
        // page name, and may carry more text after it.
        for (const char* page : {" Query", " Edit S.P.", " Edit Table", " Compare"})
            QVERIFY2(std::any_of(pages.begin(), pages.end(),
                                 [page](const QString& item) { return item.startsWith(page); }),
                     page);
    }

    void theToolsMenuStartsAndStopsTheLocalAgent() {
        // The start item stays hidden until Ctrl+Shift+D. Starting and stopping are checked
        // through the port that runningLocalAgentPort finds in the agent folder.
        QAction* start = window().findChild<QAction*>("miStartTessixService");
        QVERIFY(start && !start->isVisible());
        QTest::keyClick(&window(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(start->isVisible());
        start->trigger();
        QVERIFY(runningLocalAgentPort(localAgentFolder()).has_value());
        window().findChild<QAction*>("miStopTessixService")->trigger();
        QVERIFY(!runningLocalAgentPort(localAgentFolder()).has_value());
    }

    // The handler is installed in this process so that the forked child inherits it. The child
    // must still die by SIGSEGV after the report is written, and takeCrashReport hands the report
    // over once and returns nothing the second time.
    void aCrashLeavesAReportThatTheNextStartOffersOnce() {
        const std::filesystem::path folder = m_sandbox->path();
        installCrashHandler(folder);
        const pid_t child = fork();
        if (child == 0) {
            raise(SIGSEGV);
            // Using _exit rather than exit keeps the child from running this process's exit
            // handlers. Reaching this line would mean the signal did not kill the child, which the
            // checks below reject.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The default dispositions are restored in the parent, so the crash handler installed here
        // does not stay active for the rest of the run.
        for (int signalNumber : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
            signal(signalNumber, SIG_DFL);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);
        const std::optional<std::filesystem::path> report = takeCrashReport(folder);
        QVERIFY(report);
        const std::string text = readFileBytes(*report);
        QVERIFY(text.find("Signal: Segmentation fault") != std::string::npos);
        QVERIFY(text.find("Backtrace:") != std::string::npos);
        QVERIFY(!takeCrashReport(folder));
    }
};

// QTEST_MAIN supplies main and the application object. The .moc include is needed because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"

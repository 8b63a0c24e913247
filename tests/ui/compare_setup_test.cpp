// The "Compare DDL" page over the demo project and a second project on a changed copy of the demo database,
// against a real tessix-agent on loopback: choosing the right side, generating and cancelling the right
// side, refreshing both sides, and the guards of the setup page.

#include "demo/demo_project.h"
#include "desktop_fixture.h"
#include "project/file_times.h"
#include "project/project.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "ui/compare/compare_results_page.h"
#include "ui/compare/compare_setup_page.h"
#include "ui/compare/compare_workspace_page.h"
#include "ui/compare/similar_projects_panel.h"
#include "ui/compare_results/comparison_controller.h"
#include "ui/dialogs/connection_frame.h"
#include "ui/widgets/schema_generation_panel.h"
#include "util/text_file.h"
#include "workspace/compare/ddl_history.h"
#include "workspace/dialogs/connection_frame_model.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <sqlite3.h>

using namespace tessix;
namespace fs = std::filesystem;
using Kind = RecordingReporter::Kind;

// Drives the compare workspace of a sandboxed desktop through QtTest slots, which run in
// declaration order and build on each other's state. initTestCase waits for the open project's DDL
// file, then copies the demo database, adds a table "Extra" to the copy and registers it as
// project "Demo copy", keeping that project's DDL path in m_copyDdl. Later slots declare the copy
// as a similar project and compare against it, a history file, another database and a second
// project. They also refresh, cancel and fail sides, checking files, history counts, panel status
// and the reporter's messages. The last slot closes the window, so no slot may follow it.
class CompareSetupTest : public QObject {
    Q_OBJECT

private:
    // Made before m_desktop in initTestCase and destroyed after it in cleanupTestCase, so the
    // desktop never outlives its sandbox.
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;
    // DDL file of "Demo copy". It does not exist until the first comparison with the copy
    // generates it; later slots check its text, modification time and history count to prove that
    // a cancel or failure left it alone.
    fs::path m_copyDdl;

    MainWindow& window() { return *m_desktop->window; }
    // Dereferences the lookup at once, so every helper below needs the window to hold a
    // CompareWorkspacePage.
    CompareWorkspacePage& page() { return *window().pages().find<CompareWorkspacePage>(); }
    CompareResultsPage& results() { return page().resultsPage(); }
    CompareSetupPage& setup() { return page().setupPage(); }
    ProjectController& project() { return window().projectController(); }
    SchemaGenerationPanel& panel() { return window().schemaGenerationPanel(); }
    // The open project's DDL file, which is the left side of every comparison made here.
    std::string leftDdl() { return project().currentDetails.ddlFn; }
    // Used as a mark before an action, so that textsSince reads only the messages the action
    // produced.
    size_t messageCount() { return m_desktop->reporter.messages().size(); }
    // The texts of one kind shown since the count `from`.
    std::vector<std::string> textsSince(size_t from, Kind kind) {
        // Filters a copy of the reporter's list from index `from` on. With 5 messages before a
        // click and 3 after it, of which 2 are notices, the call returns just those 2 texts.
        std::vector<std::string> texts;
        const auto all = m_desktop->reporter.messages();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].kind == kind)
                texts.push_back(all[i].text);
        return texts;
    }
    // Exact match of a whole message, not a substring, so the expected texts must be written in
    // full.
    static bool contains(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Finds the action by object name, the same way a menu or toolbar click reaches it.
    void showComparePage() { window().findChild<QAction*>("bShowCompareDdlPage")->trigger(); }
    void backToSetup() {
        // The button sits on the results page, and the setup only appears when no task is running
        // (see theSetupWaitsForRunningTasks), so callers first wait for idle.
        QTest::mouseClick(results().newComparisonButton(), Qt::LeftButton);
        QVERIFY(page().setupShowing());
    }
    // The right side: the similar project "Demo copy", chosen from the setup page.
    void compareWithCopy() {
        // Skips the click when the setup already shows, because the "new comparison" button
        // belongs to the results page.
        if (!page().setupShowing())
            backToSetup();
        QTreeWidget* similar = setup().similarProjects();
        // Needs exactly one row, which only exists after theSimilarProjectsEditorDeclaresTheCopy
        // has declared the copy.
        const QList<QTreeWidgetItem*> copy = similar->findItems("Demo copy", Qt::MatchExactly);
        QCOMPARE(copy.size(), 1);
        similar->setCurrentItem(copy.front());
        QTest::mouseClick(setup().findChild<QPushButton*>("bCompareWithProject"), Qt::LeftButton);
        QVERIFY(!page().setupShowing());
        // The click only starts the work; waiting for idle lets the right side's generation and
        // the comparison finish before the caller checks anything.
        QVERIFY(m_desktop->waitUntilIdle());
    }
    static void execute(const fs::path& database, const char* sql) {
        sqlite3* connection = nullptr;
        QCOMPARE(sqlite3_open(database.c_str(), &connection), SQLITE_OK);
        char* error = nullptr;
        // The result is kept and checked only after the connection is closed, so a failing
        // statement still releases the database file.
        const int result = sqlite3_exec(connection, sql, nullptr, nullptr, &error);
        sqlite3_free(error);
        sqlite3_close(connection);
        QCOMPARE(result, SQLITE_OK);
    }
    // Starts from a copy of the current project's settings and overrides only the name, connection
    // string and default database. The list is saved at once, so the new project persists like one
    // made through the interface.
    Project& addProject(const std::string& name, const std::string& connectionString,
                        const std::string& database) {
        ProjectList& projects = project().projects();
        Project& created = projects.createProject();
        created.copyFrom(*projects.currentProject());
        created.projectName = name;
        created.type1ConnectionString = connectionString;
        created.defaultDatabase = database;
        projects.saveProjectList();
        return created;
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        QVERIFY(m_desktop->waitUntilIdle());
        // The open demo project's DDL is produced in the background, so this polls for up to 20000
        // ms before waiting for idle again.
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(leftDdl()), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
        const fs::path copy = m_sandbox->path() / "other demo.db";
        // The copy is made after the left DDL is written. Its extra table is the one difference
        // the comparisons later look for.
        fs::copy_file(demoDatabasePath(), copy);
        execute(copy, "create table Extra (ExtraId integer primary key, Note text)");
        const Project& created = addProject("Demo copy", copy.string(), "other");
        // The path is known before any generation; the next check confirms that the first
        // comparison with the copy must create the file.
        m_copyDdl = getProjectDetails(created).ddlFn;
        QVERIFY(!fs::exists(m_copyDdl));
    }
    void cleanupTestCase() {
        // Desktop first, sandbox second, the reverse of their creation.
        m_desktop.reset();
        m_sandbox.reset();
    }

    void thePageOpensOnTheSetupWithTheOpenProject() {
        showComparePage();
        QVERIFY(page().setupShowing());
        QCOMPARE(setup().findChild<QComboBox*>("cbCompareCurrentProject2")->currentText(),
                 QString::fromStdString(std::string(kDemoProjectName)));
        QCOMPARE(setup().findChild<QLabel*>("lblDatabaseName")->text(), QString("demo"));
        QCOMPARE(setup().findChild<QLabel*>("lblApplicationUrl")->text(), QString("-"));
        // No similar project has been declared yet; the next slot declares one.
        QCOMPARE(setup().similarProjects()->topLevelItemCount(), 0);
        // At least one history copy exists because initTestCase waited for the left DDL to be
        // saved.
        QVERIFY(setup().history()->count() >= 1);
        QVERIFY(results().leftDdlLabel()->text().startsWith("Last DDL: MsSqlDdl.sql, saved "));
        // Both projects are offered for "Compare Projects"; the filter spans name, database and server.
        QCOMPARE(setup().projectsList(1)->topLevelItemCount(), 2);
        // "copy" matches the copy's name and "other" its database, and the demo project, whose
        // database is "demo", drops out.
        setup().projectsFilter(1)->setText("copy other");
        QCOMPARE(setup().projectsList(1)->topLevelItemCount(), 1);
        QCOMPARE(setup().projectsList(1)->topLevelItem(0)->text(0), QString("Demo copy"));
        // Cleared so that later slots see both projects in this list.
        setup().projectsFilter(1)->clear();
    }

    void theSimilarProjectsEditorDeclaresTheCopy() {
        QTest::mouseClick(setup().customizeButton(), Qt::LeftButton);
        SimilarProjectsPanel& editor = page().similarProjectsPanel();
        QVERIFY(editor.isVisible());
        // The editor offers one project, the copy, and not the open project itself.
        QCOMPARE(editor.list()->count(), 1);
        // A leading minus leaves no rows, and "COPY" in capitals finds the copy again, so the
        // match ignores case.
        editor.filterEdit()->setText("-copy");
        QCOMPARE(editor.list()->count(), 0);
        editor.filterEdit()->setText("COPY");
        QCOMPARE(editor.list()->count(), 1);
        editor.list()->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QCOMPARE(setup().similarProjects()->topLevelItemCount(), 1);
        // Column 1 of the similar projects tree holds the database name.
        QCOMPARE(setup().similarProjects()->topLevelItem(0)->text(1), QString("other"));
        QCOMPARE(results().similarProjects()->count(), 1);
        // The declaration is kept with the open project's settings.
        const std::string settings = readTextFile(projectFile(project().currentDetails, "settings.ini"));
        // Proves the choice was written to disk, not only held by the widgets.
        QVERIFY(settings.find("Demo copy") != std::string::npos);
    }

    void aProjectWithoutDdlGeneratesItsSideThenCompares() {
        // Taken before the click so the check can confirm that exactly one comparison was added.
        const int before = page().comparisonCount();
        compareWithCopy();
        // The copy had no DDL, so choosing it generated its side first; the file holds the table
        // added in initTestCase.
        QVERIFY(fs::exists(m_copyDdl));
        QVERIFY(readTextFile(m_copyDdl).find("Extra") != std::string::npos);
        // A first generation leaves exactly one history copy.
        QCOMPARE(ddlHistoryNames(m_copyDdl).size(), size_t(1));
        QVERIFY(results().rightDdlLabel()->text().startsWith("Last DDL: MsSqlDdl.sql, saved "));
        QCOMPARE(results().rightTypeLabel()->text(), QString("Type: <project>"));
        QCOMPARE(results().findChild<QLabel*>("lblDatabaseRight")->text(), QString("other"));
        QCOMPARE(page().comparisonCount(), before + 1);
        QCOMPARE(page().lastComparison().leftDdlFile, leftDdl());
        QCOMPARE(page().lastComparison().rightDdlFile, m_copyDdl.string());
        QVERIFY(page().lastComparison().rightKind == RightSideKind::Project);
        QVERIFY(results().comparisonText()->text().contains(QString::fromStdString(m_copyDdl.string())));
        // The copy's own table stands on the right only.
        const std::vector<ComparedObject>& run = page().comparison().run();
        const auto extra = std::find_if(run.begin(), run.end(),
                                        [](const ComparedObject& object) { return object.name == "Extra"; });
        QVERIFY(extra != run.end());
        QVERIFY(extra->state == CompareState::RightOnly);
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Target), QString("OK"));
        QVERIFY(m_desktop->errors().empty());
        // The right side's client object is the copy's.
        QVERIFY(page().createTargetClient() != nullptr);
    }

    void aHistoryCopyOfTheOpenProjectIsTheRightSide() {
        backToSetup();
        const std::vector<std::string> history = ddlHistoryNames(leftDdl());
        // The history list shows one row per saved copy, newest name first, as the list helper
        // returns them.
        QCOMPARE(setup().history()->count(), int(history.size()));
        QCOMPARE(setup().history()->item(0)->text(), QString::fromStdString(history.front()));
        // The file names show whole at 1280 pixels.
        window().resize(1280, 800);
        QApplication::processEvents();
        QVERIFY(setup().history()->fontMetrics().horizontalAdvance(setup().history()->item(0)->text()) <=
                setup().history()->viewport()->width());
        // Without a chosen file there is nothing to compare with.
        auto* compare = setup().findChild<QPushButton*>("bCompareWithHistory");
        // Row -1 clears the selection, which must disable the compare button.
        setup().history()->setCurrentRow(-1);
        QVERIFY(!compare->isEnabled());
        setup().history()->setCurrentRow(0);
        QVERIFY(compare->isEnabled());
        QTest::mouseClick(compare, Qt::LeftButton);
        QVERIFY(!page().setupShowing());
        QCOMPARE(results().rightTypeLabel()->text(), QString("Type: <history>"));
        QVERIFY(results().historyLabel()->text().startsWith(
            QString::fromStdString("History file: " + history.front() + ", saved ")));
        // A history file lies in the same folder as the left DDL, so the right file is that folder
        // plus the chosen name.
        QCOMPARE(page().lastComparison().rightDdlFile,
                 (fs::path(leftDdl()).parent_path() / history.front()).string());
        QVERIFY(page().lastComparison().rightKind == RightSideKind::History);
        // A history file has no connection, so no client object is made for the right side.
        QVERIFY(page().createTargetClient() == nullptr);

        // "Refresh" with a history file on the right regenerates the left side alone.
        const size_t from = messageCount();
        QTest::mouseClick(results().refreshButton(), Qt::LeftButton);
        QVERIFY(m_desktop->waitUntilIdle());
        const auto notices = textsSince(from, Kind::Notice);
        // Refresh reports that it cannot prepare the right side, yet the left side is still
        // generated, as the growing history shows.
        QVERIFY(contains(notices, "right side is not set to a project"));
        QVERIFY(contains(notices, "Could not initialize right comparison"));
        QVERIFY(!page().bothRefreshing());
        QVERIFY(ddlHistoryNames(leftDdl()).size() > history.size());
    }

    void theRightProjectStartsInANewSession() {
        compareWithCopy();
        std::vector<ProgramCommand> started;
        // The recorder stores each command and reports success, so nothing is really launched.
        window().setProgramStarter([&started](const ProgramCommand& command) {
            started.push_back(command);
            return true;
        });
        QTest::mouseClick(results().startRightButton(), Qt::LeftButton);
        QTest::mouseClick(results().spawnButton(), Qt::LeftButton);
        // The real starter is put back before any check, so a failing QCOMPARE cannot leave the
        // recorder installed for later slots.
        window().setProgramStarter(startDetachedProgram);
        QCOMPARE(started.size(), size_t(2));
        // The first click opens the right project by passing its name as the first argument. The
        // second click starts the same program without that name.
        QCOMPARE(started[0].arguments.value(0), QString("Demo copy"));
        QVERIFY(!started[1].arguments.contains("Demo copy"));
        QCOMPARE(started[0].program, started[1].program);
    }

    void refreshBothRegeneratesBothSidesAndJoins() {
        compareWithCopy();
        // Counts taken before the click, so the checks below can prove that each side was saved
        // exactly once.
        const size_t leftCopies = ddlHistoryNames(leftDdl()).size();
        const size_t rightCopies = ddlHistoryNames(m_copyDdl).size();
        const int comparisons = page().comparisonCount();
        const size_t from = messageCount();
        QTest::mouseClick(results().refreshButton(), Qt::LeftButton);
        // These flags change synchronously on the click, before any generation finishes.
        QVERIFY(page().bothRefreshing());
        QVERIFY(!results().refreshButton()->isEnabled());
        QVERIFY(!results().newComparisonButton()->isEnabled());
        QVERIFY(!results().refreshBothButton()->isEnabled());
        QVERIFY(panel().isVisible());
        QVERIFY(window().tasks().tasksInProgress());
        // A second start of either side is refused without disturbing the running one.
        QVERIFY(!page().generateRight());
        QVERIFY(!page().generateLeft());
        QVERIFY(m_desktop->waitUntilIdle());
        QTRY_VERIFY(!page().bothRefreshing());
        const auto notices = textsSince(from, Kind::Notice);
        QVERIFY(contains(notices, "already refreshing right side"));
        QVERIFY(contains(notices, "already refreshing left side"));
        QVERIFY(contains(notices, "Joining"));
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Source), QString("OK"));
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Target), QString("OK"));
        QVERIFY(!panel().isVisible());
        QVERIFY(results().refreshButton()->isEnabled());
        QVERIFY(results().newComparisonButton()->isEnabled());
        // One new history copy per side shows that the refused starts wrote nothing.
        QCOMPARE(ddlHistoryNames(leftDdl()).size(), leftCopies + 1);
        QCOMPARE(ddlHistoryNames(m_copyDdl).size(), rightCopies + 1);
        QVERIFY(page().comparisonCount() > comparisons);
        QCOMPARE(page().lastComparison().rightDdlFile, m_copyDdl.string());
    }

    void cancellingTheRightSideLeavesItsFileAsItWas() {
        // The file's text, time and history count are captured so that a cancelled run can be
        // shown to have changed none of them.
        const std::string text = readTextFile(m_copyDdl);
        const DateValue written = fileModificationTime(m_copyDdl);
        const size_t copies = ddlHistoryNames(m_copyDdl).size();
        QVERIFY(page().generateRight());
        QVERIFY(page().rightGenerating());
        // The cancel by group id ends the right generation at once, as the next check shows.
        window().tasks().cancelTaskByGroupId("te");
        QVERIFY(!page().rightGenerating());
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Target), QString("Canceled"));
        QVERIFY(m_desktop->waitUntilIdle());
        // Waiting a little past idle gives any late write time to land before the file is
        // compared.
        QTest::qWait(200);
        QCOMPARE(readTextFile(m_copyDdl), text);
        QCOMPARE(fileModificationTime(m_copyDdl), written);
        QCOMPARE(ddlHistoryNames(m_copyDdl).size(), copies);
        QVERIFY(results().rightGenerateButton()->isEnabled());
        QVERIFY(m_desktop->errors().empty());
    }

    void cancellingABothSidesRefreshKeepsThePanelWithClose() {
        const DateValue leftWritten = fileModificationTime(leftDdl());
        const size_t from = messageCount();
        // Called directly on the page, not through the results button, to start both sides.
        page().refreshBoth();
        QVERIFY(page().bothRefreshing());
        QCOMPARE(panel().button()->text(), QString("Cancel"));
        // While running, the panel's button cancels both sides; afterwards it turns into "Close"
        // and the panel stays until that is clicked.
        QTest::mouseClick(panel().button(), Qt::LeftButton);
        QVERIFY(!page().bothRefreshing());
        QVERIFY(contains(textsSince(from, Kind::Notice), "Joining"));
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Source), QString("Canceled"));
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Target), QString("Canceled"));
        QVERIFY(panel().isVisible());
        QCOMPARE(panel().button()->text(), QString("Close"));
        QTest::mouseClick(panel().button(), Qt::LeftButton);
        QVERIFY(!panel().isVisible());
        QVERIFY(m_desktop->waitUntilIdle());
        QTest::qWait(200);
        // The left file's time is unchanged, so the cancel stopped the left side before it saved.
        QCOMPARE(fileModificationTime(leftDdl()), leftWritten);
        QVERIFY(results().refreshButton()->isEnabled());
    }

    void aFailedRightSideShowsTheErrorAndLeavesTheLeftSaved() {
        // A folder in place of the database file: the agent cannot open it.
        const fs::path folder = m_sandbox->path() / "not a database";
        // A directory at the database path is what makes the right side fail.
        fs::create_directories(folder);
        const Project& broken = addProject("Broken copy", folder.string(), "broken");
        const std::string brokenDdl = getProjectDetails(broken).ddlFn;
        backToSetup();
        // Opens the editor with "Demo copy" already chosen, so confirming keeps it and adds the
        // broken project, giving two similar projects.
        page().similarProjectsPanel().open(setup().customizeButton(), project().projects(),
                                           project().projects().currentProject()->projectName, {"Demo copy"});
        SimilarProjectsPanel& editor = page().similarProjectsPanel();
        editor.filterEdit()->setText("broken");
        editor.list()->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
        QCOMPARE(results().similarProjects()->count(), 2);
        QCOMPARE(setup().similarProjects()->topLevelItemCount(), 2);
        // The second row is taken to be the broken copy.
        setup().similarProjects()->setCurrentItem(setup().similarProjects()->topLevelItem(1));
        const size_t errors = m_desktop->errors().size();
        const DateValue leftWritten = fileModificationTime(leftDdl());
        QTest::mouseClick(setup().findChild<QPushButton*>("bCompareWithProject"), Qt::LeftButton);
        // The label is set synchronously on the click, before the failed generation has run.
        QCOMPARE(results().rightDdlLabel()->text(), QString("Last DDL: not found"));
        QVERIFY(m_desktop->waitUntilIdle());
        QVERIFY(m_desktop->errors().size() > errors);
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Target), QString("Error..."));
        // A failed generation creates no DDL file.
        QVERIFY(!fs::exists(brokenDdl));

        // Both sides again: the left side is saved, the right stays failed, the panel stays with "Close".
        page().refreshBoth();
        QVERIFY(m_desktop->waitUntilIdle());
        QTRY_VERIFY(!page().bothRefreshing());
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Source), QString("OK"));
        QCOMPARE(panel().statusText(SchemaGenerationPanel::Side::Target), QString("Error..."));
        QVERIFY(panel().isVisible());
        QCOMPARE(panel().button()->text(), QString("Close"));
        // Compared with >= because the left file is written again and its new time may equal the
        // old one.
        QVERIFY(fileModificationTime(leftDdl()) >= leftWritten);
        QVERIFY(!fs::exists(brokenDdl));
        QTest::mouseClick(panel().button(), Qt::LeftButton);
    }

    void anotherDatabaseEndsWhenItsConnectionFails() {
        // The SQLite page lists its own file as the one database; a catalog of the server's form does not
        // reach it, so the right connection's test fails and nothing is compared or created.
        backToSetup();
        QCOMPARE(setup().databases()->count(), 1);
        QCOMPARE(setup().databases()->item(0)->text(), QString("demo"));
        setup().databases()->setCurrentRow(0);
        // Errors, projects and comparisons are counted so the checks can show that the failed test
        // added an error and nothing else.
        const size_t errors = m_desktop->errors().size();
        const int projects = project().projects().size();
        const int comparisons = page().comparisonCount();
        QTest::mouseClick(setup().findChild<QPushButton*>("bCompareWithDatabase"), Qt::LeftButton);
        QVERIFY(m_desktop->errors().size() > errors);
        QVERIFY(page().setupShowing());
        // The testing panel is hidden again once the connection test fails.
        QVERIFY(!setup().testingPanel()->isVisible());
        QCOMPARE(project().projects().size(), projects);
        QCOMPARE(page().comparisonCount(), comparisons);
    }

    void theSetupWaitsForRunningTasks() {
        // Shown directly so the results page is current even though the previous slot ended on the
        // setup.
        page().showResults();
        // A task with no object registered just to keep the task list busy; it is cleared by id
        // below.
        const int task = window().tasks().addTask("busy", "zz", nullptr);
        const size_t from = messageCount();
        QTest::mouseClick(results().newComparisonButton(), Qt::LeftButton);
        QVERIFY(!page().setupShowing());
        QCOMPARE(textsSince(from, Kind::Info),
                 std::vector<std::string>{"Please wait for the tasks to finish"});
        // Cleared before backToSetup, which only succeeds when no task is running.
        window().tasks().clearTaskById(task);
        backToSetup();
        // Already on the setup page, showing it again needs no idle tasks.
        const int again = window().tasks().addTask("busy", "zz", nullptr);
        page().showSetup();
        QVERIFY(page().setupShowing());
        // The count is still one, so a second showSetup while already on the setup raised no new
        // message.
        QCOMPARE(textsSince(from, Kind::Info).size(), size_t(1));
        window().tasks().clearTaskById(again);
    }

    void compareProjectsTestsBothConnectionsAndRefreshesBoth() {
        QVERIFY(page().setupShowing());
        // Tab 1 holds the two connection frames used by "Compare Projects".
        setup().tabs()->setCurrentIndex(1);
        // Invoked through the meta-object by object name, like the other buttons this test reaches
        // by name.
        QMetaObject::invokeMethod(setup().findChild<QPushButton*>("lblSetToCurrent1"), "click");
        setup().projectsFilter(2)->setText("demo copy");
        QCOMPARE(setup().projectsList(2)->topLevelItemCount(), 1);
        setup().projectsList(2)->setCurrentItem(setup().projectsList(2)->topLevelItem(0));
        // Choosing the row in list 2 copies that project's name into frame model 2.
        QCOMPARE(page().frameModel(2).fields.projectName, std::string("Demo copy"));
        // With a task running the connections are tested, then the comparison is refused.
        const int task = window().tasks().addTask("busy", "zz", nullptr);
        const size_t from = messageCount();
        // A running task lets the connections be tested but refuses the comparison with a single
        // info message.
        QTest::mouseClick(setup().findChild<QPushButton*>("bCompareProjects"), Qt::LeftButton);
        QCOMPARE(textsSince(from, Kind::Info),
                 std::vector<std::string>{"You cannot start a comparison while tasks are in progress."});
        QVERIFY(page().setupShowing());
        window().tasks().clearTaskById(task);

        const size_t rightCopies = ddlHistoryNames(m_copyDdl).size();
        const int projects = project().projects().size();
        QTest::mouseClick(setup().findChild<QPushButton*>("bCompareProjects"), Qt::LeftButton);
        // With no task running, both tests pass, the testing panel hides and the results show.
        QVERIFY(!setup().testingPanel()->isVisible());
        QVERIFY(!page().setupShowing());
        QVERIFY(m_desktop->waitUntilIdle());
        QTRY_VERIFY(!page().bothRefreshing());
        // Both frames matched existing projects: none was added.
        QCOMPARE(project().projects().size(), projects);
        QCOMPARE(results().similarProjects()->currentText(), QString("Demo copy"));
        // The right side is the existing copy's project, so its DDL gains one history copy.
        QCOMPARE(ddlHistoryNames(m_copyDdl).size(), rightCopies + 1);
        QCOMPARE(page().lastComparison().rightDdlFile, m_copyDdl.string());
    }

    void theDiffProgramSettingIsKeptWithTheApplicationSettings() {
        backToSetup();
        QLineEdit* field = setup().diffToolEdit();
        field->clear();
        QTest::keyClicks(field, "no-such-diff-program");
        // Typing in the setup field also changes the window's "edDiffTool" field, which the
        // settings file stores.
        QCOMPARE(window().findChild<QLineEdit*>("edDiffTool")->text(), QString("no-such-diff-program"));
        const DiffToolChoice missing = page().diffTool();
        // A program that cannot be found yields no path and a message that names the diff tool.
        QVERIFY(missing.program.empty());
        QVERIFY(missing.message.find("Diff tool") != std::string::npos);
        field->clear();
        QTest::keyClicks(field, "sh");
        // "sh" is turned into a full path ending in "/sh".
        QVERIFY(QString::fromStdString(page().diffTool().program).endsWith("/sh"));
        project().applicationSettings().saveProject();
        bool stored = false;
        // Searches every .ini file in the sandbox for the field's section, wherever the
        // application settings were written.
        for (const auto& entry : fs::recursive_directory_iterator(m_sandbox->path()))
            if (entry.path().extension() == ".ini" &&
                readTextFile(entry.path()).find("[edDiffTool.Text]") != std::string::npos)
                stored = true;
        QVERIFY(stored);
    }

    void aFailedConnectionTestEndsCompareProjects() {
        backToSetup();
        ConnectionFrameModel& target = page().frameModel(2);
        // Reuses the directory made by aFailedRightSideShowsTheErrorAndLeavesTheLeftSaved, so the
        // right connection's test fails.
        target.fields.connectionString = (m_sandbox->path() / "not a database").string();
        // Reload makes the frame show the changed model before the button reads it.
        setup().frame(2)->reload();
        const size_t errors = m_desktop->errors().size();
        const int projects = project().projects().size();
        QTest::mouseClick(setup().findChild<QPushButton*>("bCompareProjects"), Qt::LeftButton);
        QVERIFY(m_desktop->errors().size() > errors);
        QVERIFY(page().setupShowing());
        QVERIFY(!setup().testingPanel()->isVisible());
        QCOMPARE(project().projects().size(), projects);
    }

    // Last: the window goes. Closing it while both sides generate cancels them; the files stay as they were.
    void closingTheWindowWhileBothSidesRunEndsThem() {
        backToSetup();
        // compareWithCopy skips its own backToSetup here because the setup is already showing.
        compareWithCopy();
        const DateValue rightWritten = fileModificationTime(m_copyDdl);
        const size_t copies = ddlHistoryNames(m_copyDdl).size();
        page().refreshBoth();
        QVERIFY(page().bothRefreshing());
        // Closing the window cancels both generations synchronously, so nothing is generating or
        // in progress right after it returns.
        QVERIFY(window().close());
        QVERIFY(!page().rightGenerating());
        QVERIFY(!window().tasks().tasksInProgress());
        QTest::qWait(300);
        // After the wait, the copy's file and history are unchanged, so no cancelled run wrote
        // late.
        QCOMPARE(fileModificationTime(m_copyDdl), rightWritten);
        QCOMPARE(ddlHistoryNames(m_copyDdl).size(), copies);
    }
};

// Creates the application object and runs the private slots in their declared order.
QTEST_MAIN(CompareSetupTest)
#include "compare_setup_test.moc"

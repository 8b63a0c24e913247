// The project manager and the new-project dialog over a real project list in a sandboxed settings folder;
// connection tests go to a real tessix-agent on loopback over a SQLite file.

#include "demo/demo_project.h"
#include "dialogs_fixture.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/project_password.h"
#include "ui/dialogs/connection_frame.h"
#include "ui/dialogs/new_project_dialog.h"
#include "ui/dialogs/project_dialogs.h"
#include "ui/dialogs/project_manager_dialog.h"
#include "util/text_file.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace tessix;

// `init` builds a fresh `ProjectDialogsSandbox` before every test and `cleanup` drops it
// afterwards, so project lists, scripted answers and recorded messages never carry from one test
// to the next.
class ProjectManagerTest : public QObject {
    Q_OBJECT

private:
    // `sandbox()` dereferences this pointer, so it is valid only between `init` and `cleanup`.
    std::unique_ptr<test::ProjectDialogsSandbox> m_sandbox;

    test::ProjectDialogsSandbox& sandbox() { return *m_sandbox; }

    // Reads the top-level items in the order the tree shows them, so a project hidden by the
    // filter is absent from the result.
    static QStringList shownNames(ProjectManagerDialog& manager) {
        QStringList names;
        auto* list = manager.findChild<QTreeWidget*>("lvProjects");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        return names;
    }
    static QString selectedName(ProjectManagerDialog& manager) {
        QTreeWidgetItem* item = manager.findChild<QTreeWidget*>("lvProjects")->currentItem();
        // Returns an empty string when the tree has no current item.
        return item ? item->text(0) : QString();
    }
    static void click(QWidget& window, const char* name) {
        auto* button = window.findChild<QPushButton*>(name);
        // The button must exist and be enabled. A missing or disabled button fails here with its
        // object name, instead of the click doing nothing silently.
        QVERIFY2(button && button->isEnabled(), name);
        button->click();
    }
    static void retype(QWidget& window, const char* name, const QString& text) {
        auto* edit = window.findChild<QLineEdit*>(name);
        // The field is cleared first so the typed text replaces it rather than being appended.
        // `keyClicks` sends real key events, so the widget's edit handlers run as they would for a
        // user.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // A new-project dialog with its frame filled in.
    std::unique_ptr<NewProjectDialog> newProjectDialog(const QString& name, const std::string& connection) {
        auto dialog = std::make_unique<NewProjectDialog>(
            sandbox().list, sandbox().reporter(), sandbox().localDatabases(),
            [this](const std::string& question) { return sandbox().askYesNoCancel(question); });
        retype(*dialog, "edProjectName", name);
        retype(*dialog, "edConnectionString", QString::fromStdString(connection));
        dialog->show();
        return dialog;
    }
    static void pressOk(NewProjectDialog& dialog) {
        // Clicks OK in the button box so the dialog's own accept handling runs, including its
        // checks and questions.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

private slots:
    void init() { m_sandbox = std::make_unique<test::ProjectDialogsSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void newProjectDialogWritesTheProjectList() {
        auto dialog = newProjectDialog("My Shop", "Data Source=" + sandbox().databaseFile());
        QCOMPARE(dialog->findChild<QLineEdit*>("edProjectName")->text(), QString("My Shop"));
        // Yes to the test-connection question; it succeeds because the connection string points at
        // the sandbox's database file.
        sandbox().answers.yesNoCancel = {YesNoCancel::Yes};
        pressOk(*dialog);
        QVERIFY(!dialog->isVisible());
        Project* created = dialog->createdProject();
        QVERIFY(created);
        QCOMPARE(
            sandbox().answers.asked,
            std::vector<std::string>{"Do you want to test the connection, before creating the project?"});
        // The dialog only adds the project to the list; the file is written by this explicit save.
        // It has a `[projects]` section with the names, then one section per project.
        sandbox().list.saveProjectList();
        const std::vector<std::string> lines =
            readTextFileLines(sandbox().settingsPath("TessixProjects.ini"));
        QCOMPARE(lines.at(0), std::string("[projects]"));
        QCOMPARE(lines.at(1), std::string("My Shop"));
        QVERIFY(std::find(lines.begin(), lines.end(), "[My Shop]") != lines.end());
        QVERIFY(std::find(lines.begin(), lines.end(),
                          "connection_string=Data Source=" + sandbox().databaseFile()) != lines.end());
        QVERIFY(std::find(lines.begin(), lines.end(), "local_web_server=true") != lines.end());
    }

    // With `<new project>` already taken, the suggested name gets the suffix " (2)". The
    // placeholder name itself is refused with an error, and the dialog stays open until a real
    // name is given.
    void newProjectDialogStartsUnnamedAndStaysOpenUntilNamed() {
        sandbox().addProject("<new project>");
        NewProjectDialog dialog(sandbox().list, sandbox().reporter(), sandbox().localDatabases(),
                                [](const std::string&) { return YesNoCancel::No; });
        QCOMPARE(dialog.findChild<QLineEdit*>("edProjectName")->text(), QString("<new project> (2)"));
        retype(dialog, "edConnectionString", "Data Source=srv");
        dialog.show();
        retype(dialog, "edProjectName", "<new project>");
        pressOk(dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(sandbox().errors(), std::vector<std::string>{"Please enter a project name"});
        retype(dialog, "edProjectName", "Named");
        pressOk(dialog);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.createdProject()->projectName, std::string("Named"));
    }

    // A Yes to the test against a missing file closes the dialog without a project, and a Cancel
    // also creates none, so the list ends empty.
    void aFailedTestOrCancelCreatesNoProject() {
        auto failing = newProjectDialog("Broken", "Data Source=" + sandbox().settingsPath("missing.db"));
        sandbox().answers.yesNoCancel = {YesNoCancel::Yes};
        pressOk(*failing);
        QVERIFY(!failing->isVisible());
        QVERIFY(!failing->createdProject());
        auto canceled = newProjectDialog("Later", "Data Source=srv");
        sandbox().answers.yesNoCancel = {YesNoCancel::Cancel};
        pressOk(*canceled);
        QVERIFY(!canceled->createdProject());
        QCOMPARE(sandbox().list.size(), 0);
    }

    void filterKeepsWordsAndDropsMinusWords() {
        for (const char* name : {"sales eu", "sales test", "stock"})
            sandbox().addProject(name).type1ConnectionString = "Data Source=srv";
        // `stock` gets a connection string containing "Sales2". After filtering with "sales" it is
        // still shown, so the filter matches connection strings as well as names, without regard
        // to case.
        sandbox().list.at(2).type1ConnectionString = "Data Source=srv;Initial Catalog=Sales2";
        ProjectManagerDialog manager(sandbox());
        manager.show();
        QCOMPARE(shownNames(manager), (QStringList{"sales eu", "sales test", "stock"}));
        QTest::keyClicks(manager.findChild<QLineEdit*>("edFilter"), "sales -test");
        QCOMPARE(shownNames(manager), (QStringList{"sales eu", "stock"}));
        // The keys of the filter box move the list selection and Enter opens the project.
        QTest::keyClick(manager.findChild<QLineEdit*>("edFilter"), Qt::Key_Down);
        QCOMPARE(selectedName(manager), QString("stock"));
        QTest::keyClick(manager.findChild<QLineEdit*>("edFilter"), Qt::Key_Return);
        QCOMPARE(sandbox().opened, std::vector<std::string>{"stock"});
        QVERIFY(!manager.isVisible());
    }

    // A, B and D share one agent URL, compared without regard to case, so updating A's password
    // also updates B and D. C is on another host and keeps its password. E already holds the new
    // password in clear text and is left as it is.
    void updateGivesTheAccountToEveryProjectOfTheAgent() {
        sandbox().addProject("A", "http://agent/Tessix.aspx");
        sandbox().addProject("B", "HTTP://AGENT/Tessix.aspx");
        sandbox().addProject("C", "http://other/Tessix.aspx");
        sandbox().addProject("D", "http://agent/Tessix.aspx");
        sandbox().addProject("E", "http://agent/Tessix.aspx",
                             "changed"); // already the new one, kept in clear
        // B is the open project, so it is the one selected at the start. It is also the one
        // reported in `changedOpenProject` when its password changes.
        sandbox().list.currentProjectIndex = 1;
        ProjectManagerDialog manager(sandbox());
        manager.show();
        QCOMPARE(selectedName(manager), QString("B"));
        // Selects A through the model. `reload` then fills the frame with A's fields before
        // editing starts.
        manager.model().select(0);
        manager.frame()->reload();
        click(manager, "bEdit");
        // While editing, the project list is disabled so the selection cannot change under the
        // open edit.
        QVERIFY(!manager.findChild<QTreeWidget*>("lvProjects")->isEnabled());
        manager.model().frame().fields.password = "changed";
        click(manager, "bUpdate");
        QVERIFY(!manager.model().editing());
        // The message lists only the other updated projects, separated by CRLF; A itself and the
        // untouched E are not named.
        QCOMPARE(sandbox().infos(),
                 std::vector<std::string>{"The following projects have also been updated: \r\n"
                                          "\r\nB\r\nD"});
        QCOMPARE(sandbox().changedOpenProject, std::vector<std::string>{"B"});
        ProjectList saved;
        saved.loadProjectList();
        // Passwords written by the update are stored scrambled, with the "ENC-" prefix checked
        // below, and unscramble to the new value.
        for (int i : {0, 1, 3})
            QCOMPARE(unscramblePassword(saved.at(i).tessixPassword), std::string("changed"));
        QCOMPARE(unscramblePassword(saved.at(2).tessixPassword), std::string("12"));
        // E's clear-text password is saved as it stood, not scrambled.
        QCOMPARE(saved.at(4).tessixPassword, std::string("changed"));
        QVERIFY(startsWith(saved.at(0).tessixPassword, "ENC-"));
    }

    // "other" clashes with "Other", so the name check ignores case and the manager stays in edit
    // mode. A valid rename also rewrites the name in other projects' settings.ini lists of similar
    // projects, where each entry starts with ">".
    void renamingChecksTheNameAndRenamesInSimilarLists() {
        sandbox().addProject("Old");
        sandbox().addProject("Other");
        const std::string otherSettings =
            projectFile(getProjectDetails(sandbox().list.at(1)), "settings.ini");
        writeTextFileLines(otherSettings, {"[edSimilarProjects.Items]", ">Old", ">Third"});
        ProjectManagerDialog manager(sandbox());
        manager.show();
        click(manager, "bEdit");
        retype(manager, "edProjectName", "other");
        click(manager, "bUpdate");
        QCOMPARE(sandbox().errors(), std::vector<std::string>{"There is another project named other"});
        QVERIFY(manager.model().editing());
        retype(manager, "edProjectName", "New");
        click(manager, "bUpdate");
        QCOMPARE(sandbox().savedNames(), (std::vector<std::string>{"New", "Other"}));
        QCOMPARE(readTextFileLines(otherSettings),
                 (std::vector<std::string>{"[edSimilarProjects.Items]", ">New", ">Third"}));
    }

    void newProjectIsShownAloneAndDroppedOnCancel() {
        sandbox().addProject("Kept");
        ProjectManagerDialog manager(sandbox());
        manager.show();
        click(manager, "bNewProject");
        // While a new project is being edited, the list shows only that placeholder entry. Cancel
        // drops it, both from the tree and from the sandbox's list.
        QCOMPARE(shownNames(manager), QStringList{"<new project>"});
        QVERIFY(manager.model().editing());
        QVERIFY(manager.findChild<QLineEdit*>("edProjectName")->isEnabled());
        click(manager, "bCancel");
        QCOMPARE(shownNames(manager), QStringList{"Kept"});
        QCOMPARE(sandbox().names(), std::vector<std::string>{"Kept"});
        // Closing while a new project is still unchanged drops it as well.
        click(manager, "bNewProject");
        manager.reject();
        QVERIFY(!manager.isVisible());
        QCOMPARE(sandbox().savedNames(), std::vector<std::string>{"Kept"});
    }

    void closingWithChangesAsksToSave() {
        sandbox().addProject("Edited");
        ProjectManagerDialog manager(sandbox());
        manager.show();
        click(manager, "bEdit");
        retype(manager, "edProjectName", "Renamed");
        // The answers are used in order. Cancel to "Save changes?" keeps the manager open and
        // still editing; Yes on the second close saves the rename and closes it.
        sandbox().answers.yesNoCancel = {YesNoCancel::Cancel, YesNoCancel::Yes};
        manager.reject();
        QVERIFY(manager.isVisible());
        QVERIFY(manager.model().editing());
        manager.reject();
        QVERIFY(!manager.isVisible());
        QCOMPARE(sandbox().answers.asked, (std::vector<std::string>{"Save changes?", "Save changes?"}));
        QCOMPARE(sandbox().savedNames(), std::vector<std::string>{"Renamed"});
    }

    void duplicateAsksUntilTheNameIsFree() {
        sandbox().addProject("Base");
        sandbox().addProject("Second");
        ProjectManagerDialog manager(sandbox());
        manager.show();
        // The text prompts are answered in order. "second" clashes with "Second" regardless of
        // case and is refused with an error, so the prompt comes back. "Copy" is accepted and
        // becomes the selected, third project, with the source's connection string and a new id.
        sandbox().answers.texts = {"second", "Copy"};
        click(manager, "bDuplicate");
        QCOMPARE(sandbox().errors(), std::vector<std::string>{
                                         "There is another project with this name. Please type another one"});
        QCOMPARE(sandbox().answers.asked.front(), std::string("New project name [Base (2)]"));
        QCOMPARE(selectedName(manager), QString("Copy"));
        QCOMPARE(sandbox().savedNames(), (std::vector<std::string>{"Base", "Second", "Copy"}));
        QCOMPARE(sandbox().list.at(2).type1ConnectionString, sandbox().list.at(0).type1ConnectionString);
        QVERIFY(sandbox().list.at(2).id != sandbox().list.at(0).id);
    }

    void deleteRemovesProjectAndFolderAndSelectsTheNeighbour() {
        for (const char* name : {"One", "Two", "Three"})
            sandbox().addProject(name);
        // `projectFolder` creates the folder (the settings test shows a folder missing until it is
        // called), so here it exists before the delete and its removal can be checked.
        const std::string folder = projectFolder(getProjectDetails(sandbox().list.at(2)));
        ProjectManagerDialog manager(sandbox());
        manager.show();
        manager.model().select(2);
        // The selection is made through the model, so the tree is refreshed to show it before the
        // delete button acts on it.
        manager.refreshList();
        // The first confirmation is refused and nothing changes. The second click deletes "Three"
        // and its folder and selects "Two", the new last entry.
        sandbox().answers.confirmations = {false};
        click(manager, "bDeleteProject");
        QCOMPARE(sandbox().list.size(), 3);
        click(manager, "bDeleteProject");
        QCOMPARE(sandbox().savedNames(), (std::vector<std::string>{"One", "Two"}));
        QVERIFY(!std::filesystem::exists(folder));
        QCOMPARE(selectedName(manager), QString("Two"));
    }

    void moveExchangesNeighboursAndClosingSavesTheOrder() {
        for (const char* name : {"One", "Two", "Three"})
            sandbox().addProject(name);
        ProjectManagerDialog manager(sandbox());
        manager.show();
        // The selection starts on the first entry. Move up is enabled there, which the click
        // helper requires, but changes nothing. The two moves down then carry "One" to the end,
        // and the selection follows it.
        click(manager, "bMoveUp"); // the first entry stays first
        click(manager, "bMoveDown");
        click(manager, "bMoveDown");
        QCOMPARE(shownNames(manager), (QStringList{"Two", "Three", "One"}));
        QCOMPARE(selectedName(manager), QString("One"));
        // The new order is written only when the manager is closed.
        click(manager, "bClose");
        QCOMPARE(sandbox().savedNames(), (std::vector<std::string>{"Two", "Three", "One"}));
    }

    void selectingOpensHereOrInANewSession() {
        sandbox().addProject("Here");
        sandbox().addProject("There");
        ProjectManagerDialog manager(sandbox());
        manager.show();
        // Opening in a new session leaves the current session alone, so nothing is recorded in
        // `opened`.
        click(manager, "bOpenInNewSession");
        QCOMPARE(sandbox().newSessions, std::vector<std::string>{"Here"});
        QVERIFY(sandbox().opened.empty());

        ProjectManagerDialog again(sandbox());
        again.show();
        again.model().select(1);
        // While tasks run, switching is refused with an error and the manager stays open.
        sandbox().tasksRunning = true;
        click(again, "bSelectProject");
        QCOMPARE(sandbox().errors(), std::vector<std::string>{
                                         "You cannot switch to a new project, while tasks are in progress."});
        QVERIFY(again.isVisible());
        sandbox().tasksRunning = false;
        // Shift+Return on the list opens the selected project in a new session.
        QTest::keyClick(again.findChild<QTreeWidget*>("lvProjects"), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(sandbox().newSessions, (std::vector<std::string>{"Here", "There"}));
        // The simulated Shift stays in the application's modifier state until a key comes without it.
        QTest::keyRelease(&again, Qt::Key_Shift, Qt::NoModifier);
    }

    void settingsOpensTheProjectFolder() {
        sandbox().addProject("Folder");
        ProjectManagerDialog manager(sandbox());
        manager.show();
        // `projectFolderPath` only computes the path; the folder does not exist yet, so the first
        // click reports an error and the second, after `projectFolder` has created it, shows it.
        const std::string folder = projectFolderPath(sandbox().list.at(0).id);
        click(manager, "bSettings");
        QCOMPARE(sandbox().errors(), std::vector<std::string>{"Folder does not exist: " + folder});
        projectFolder(getProjectDetails(sandbox().list.at(0)));
        click(manager, "bSettings");
        QCOMPARE(sandbox().shownFolders, std::vector<std::string>{folder});
    }

    void projectManagerLooksTidy() {
        sandbox()
            .addProject("Sales (production)", "https://db.example.com/tessix/Tessix.aspx")
            .type1ConnectionString =
            "Data Source=sql01;User Id=sales;Password=x;Persist Security Info=True;Initial Catalog=Sales;";
        sandbox()
            .addProject("Sales (test)", "https://db.example.com/tessix/Tessix.aspx")
            .type1ConnectionString =
            "Data Source=sqltest;Integrated Security=SSPI;Initial Catalog=SalesTest;";
        sandbox().addProject("Stock", "http://intranet/tessix/Tessix.aspx").type1ConnectionString =
            "Data Source=sql02;Integrated Security=SSPI;Initial Catalog=Stock;";
        sandbox().addProject("Demo (embedded)").type1ConnectionString = "Data Source=/home/ada/demo.db";
        ProjectManagerDialog manager(sandbox());
        manager.show();
        // Captions and the screenshot need a laid-out, visible window, so the test waits until it
        // is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&manager));
        test::verifyCaptionsFit(manager);
        test::saveScreenshot(manager, "project-manager.png");
        // The long texts take the width there is, also at the dialog's smallest size.
        manager.resize(manager.minimumSizeHint());
        QApplication::processEvents();
        for (const char* name : {"cbTessixUrl", "edConnectionString"}) {
            auto* box = manager.findChild<QWidget*>(name);
            QVERIFY2(box->width() >= box->fontMetrics().averageCharWidth() * 30, name);
        }
        // A SQLite project shows its file.
        auto* file = manager.findChild<QLabel*>("lbDatabaseFile");
        // The file label stays hidden while a project with a server connection is selected;
        // selecting the fourth project, which has a file path, shows the label.
        QVERIFY(!file->isVisible());
        auto* list = manager.findChild<QTreeWidget*>("lvProjects");
        list->setCurrentItem(list->topLevelItem(3));
        // `QTRY_VERIFY` polls because the label appears only after the selection change has been
        // handled.
        QTRY_VERIFY(file->isVisible());
        QCOMPARE(file->text(), QString("/home/ada/demo.db"));
        manager.resize(1000, 520);
        // Edit mode changes the layout, so the captions are checked again at the new size with the
        // editor open.
        click(manager, "bEdit");
        test::verifyCaptionsFit(manager);
    }

    void theManagerOpensAndRenamesProjectsOfTheMainWindow() {
        // The per-test dialogs sandbox is dropped at once, because this test uses its own
        // `DesktopSandbox` around a real main window. The later `cleanup` then resets an empty
        // pointer, which does nothing.
        cleanup();
        test::DesktopSandbox desktopSandbox;
        test::Desktop desktop;
        MainWindow& window = *desktop.window;
        QVERIFY(test::openDemoAndWait(desktop));
        // A second project copied from the demo and saved, so the manager, which reads the
        // window's list through the host, has two projects to choose from.
        Project& second = window.projects().createProject();
        second.copyFrom(*window.projects().currentProject());
        second.projectName = "Second";
        window.projects().saveProjectList();

        InProcessLocalDatabases localDatabases;
        MainWindowProjectHost host(window, localDatabases);
        ProjectManagerDialog manager(host, &window);
        manager.show();
        QCOMPARE(selectedName(manager), QString::fromStdString(std::string(kDemoProjectName)));
        manager.model().selectByName("Second");
        click(manager, "bSelectProject");
        // Opening goes through the window's request machinery, so the test waits until it is idle
        // before checking the current project.
        QVERIFY(desktop.waitUntilIdle());
        QCOMPARE(window.projects().currentProject()->projectName, std::string("Second"));

        ProjectManagerDialog renaming(host, &window);
        renaming.show();
        QCOMPARE(selectedName(renaming), QString("Second"));
        click(renaming, "bEdit");
        retype(renaming, "edProjectName", "Renamed");
        click(renaming, "bUpdate");
        // Renaming the open project updates both the window title and the stored last-selected
        // project name.
        QVERIFY(window.windowTitle().contains("[Renamed]"));
        QCOMPARE(window.projectController().applicationSettings().owner().text("edLastSelectedProject"),
                 std::string("Renamed"));
        QVERIFY(desktop.errors().empty());
    }

    void firstStartWithoutProjectsOpensTheProjectManager() {
        RecordingReporter reporter;
        test::ScriptedAnswers answers;
        GuiDispatcher dispatcher(qApp);
        RequestWorkers workers(dispatcher);
        InProcessLocalDatabases localDatabases;
        MainWindow window(CommandLine(), reporter, answers, workers, registerBuiltInPages);
        window.setDialogServiceFactory(
            [&localDatabases](MainWindow& shown) { return projectDialogs(shown, localDatabases); });
        bool managerShown = false;
        // The hook runs when the manager is shown modally. `reject` closes it, so the window's
        // start-up can carry on.
        test::onNextModal<ProjectManagerDialog>([&](ProjectManagerDialog& manager) {
            managerShown = true;
            QCOMPARE(manager.windowTitle(), QString("Project Manager"));
            manager.reject();
        });
        window.show();
        // Waits up to 20 seconds for the start-up to reach the manager.
        QVERIFY(QTest::qWaitFor([&] { return managerShown; }, 20000));
        window.close();
    }
};

QTEST_MAIN(ProjectManagerTest)
#include "project_manager_test.moc"

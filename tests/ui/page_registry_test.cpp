// A page registered from outside the desktop takes part in the window like the built-in ones: its tool-bar
// button and keys, the Escape chain, the project's open and close sequence, its tasks, its session state and
// the question before the window closes. Nothing in the shell names it.

#include "desktop_fixture.h"
#include "project/project.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/project_window.h"
#include "project/property_host.h"
#include "ui/query/query_page.h"
#include "ui/query/query_search_panel.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/page_registry.h"
#include "ui/shell/please_wait_panel.h"
#include "util/text_file.h"
#include "workspace/query/query_pages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>

using namespace tessix;

namespace {

// Writes down every call the window makes; its answers are set by the test.
class RecordingPage : public WorkspacePage {
public:
    // The label has no parent until the window places it.
    explicit RecordingPage(QString id = "recording")
        : m_id(std::move(id)), m_widget(new QLabel("recording")) {}
    // A page never placed in a window still owns its widget.
    ~RecordingPage() override {
        // m_widget is a QPointer, so it is null if the label was already deleted. A label still
        // without a parent was never adopted by the window, and only then does the page delete it.
        if (m_widget && !m_widget->parent())
            delete m_widget;
    }

    QString id() const override { return m_id; }
    QString caption() const override { return "Recording"; }
    // The object name is how the tests find the button; the caption's leading space is compared
    // exactly.
    PageAction action() const override {
        // Ctrl+D is one of the editor's own keys (duplicate the selection): the editor has to give it up.
        return {
            .objectName = "bShowRecordingPage", .caption = " Recording", .keys = {QKeySequence("Ctrl+D")}};
    }
    QWidget* widget() const override { return m_widget; }
    void activated() override { events.push_back("activated"); }
    // Each ask is recorded. Returning true keeps Escape here; false lets the window ask the next
    // page.
    bool handleEscape() override {
        events.push_back("escape");
        return takesEscape;
    }
    bool isModified() const override { return modified; }
    void projectOpened(const OpenedProject& opened) override {
        events.push_back("opened " + opened.project.projectName);
    }
    void projectClosing() override { events.push_back("closing"); }
    void projectClosed() override { events.push_back("closed"); }
    void demoProjectOpening(const QString&) override { events.push_back("demo opening"); }
    void demoProjectOpened() override { events.push_back("demo opened"); }
    std::string closeQuestion() const override { return question; }
    // t8 is marked as cancelled by the main panel, so the main please-wait Cancel reaches it. t7
    // is reached only by a cancel of its group id.
    std::vector<OwnedTaskGroup> ownedTasks() override {
        return {{.groupId = "t7", .onCancel = [this](AgentTable*) { events.push_back("cancel t7"); }},
                {.groupId = "t8",
                 .onCancel = [this](AgentTable*) { events.push_back("cancel t8"); },
                 .cancelledByMainPanel = true}};
    }
    void restoreSession(const PropertyHost&) override { events.push_back("restore"); }
    // Writes a text the close test later finds in settings.ini.
    void saveSession(PropertyHost& settings) override {
        events.push_back("save");
        settings.setText("edBackupRelativePath", "kept by the recording page");
    }

    // The public fields let the tests read the recorded calls and set the page's answers.
    std::vector<std::string> events;
    bool takesEscape = false;
    bool modified = false;
    std::string question;

private:
    QString m_id;
    QPointer<QLabel> m_widget;
};

} // namespace

class PageRegistryTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;
    // Points at the page the registry owns; it is set in the registration callback during desktop
    // start-up.
    RecordingPage* m_page = nullptr;

    MainWindow& window() { return *m_desktop->window; }
    QueryPage& queryPage() { return *test::queryPage(window()); }
    // Returns the calls recorded so far and empties the list, so each check sees only the calls
    // since the previous take.
    std::vector<std::string> takeEvents() { return std::exchange(m_page->events, {}); }
    void showQueryPage() {
        window().findChild<QAction*>("bShowQueryPage")->trigger();
        QCOMPARE(window().currentPage()->widget(), static_cast<QWidget*>(&queryPage()));
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        // The callback registers the built-in pages first and the recording page last, which
        // decides where its button stands. add returns the stored page, which is the RecordingPage
        // just passed in.
        m_desktop = std::make_unique<test::Desktop>(
            std::vector<std::string>{}, DialogServiceFactory{},
            [this](PageRegistry& registry, const PageContext& context) {
                registerBuiltInPages(registry, context);
                m_page = static_cast<RecordingPage*>(&registry.add(std::make_unique<RecordingPage>()));
            });
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }

    void theStartUpRestoresTheSessionAndOpensTheDemoOnTheQueryPage() {
        // The session is restored before the demo project's opening sequence, and the page sees
        // both demo steps around the ordinary open.
        QCOMPARE(takeEvents(), (std::vector<std::string>{"restore", "demo opening", "opened Demo (embedded)",
                                                         "demo opened"}));
        QCOMPARE(window().currentPage()->widget(), static_cast<QWidget*>(&queryPage()));
        QVERIFY(m_desktop->errors().empty());
    }

    void aPageIdIsRegisteredOnce() {
        // A registry of its own, separate from the window's, so the duplicate check does not
        // disturb the running desktop.
        PageRegistry registry;
        registry.add(std::make_unique<RecordingPage>("twice"));
        // A second page with the same id throws std::invalid_argument and leaves the first one
        // registered.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 registry.add(std::make_unique<RecordingPage>("twice")));
        QCOMPARE(registry.pages().size(), size_t(1));
        // Lookup by type and lookup by id give the same page.
        QVERIFY(registry.find<RecordingPage>() == registry.find("twice"));
    }

    void theButtonStandsAfterTheBuiltInPagesButtonsAndItsKeyWorksInTheEditor() {
        auto* bar = window().findChild<QToolBar*>("ToolBarMainTop");
        QAction* button = window().findChild<QAction*>("bShowRecordingPage");
        QVERIFY(button);
        const QList<QAction*> onBar = bar->actions();
        // The page's button stands directly after bQuickBackup.
        QCOMPARE(onBar.indexOf(button), onBar.indexOf(window().findChild<QAction*>("bQuickBackup")) + 1);
        QCOMPARE(button->text(), QString(" Recording"));
        QCOMPARE(m_page->widget()->accessibleName(), QString("Recording"));
        // The page's widget is placed in the main stacked widget pcMain.
        QCOMPARE(m_page->widget()->parent(), window().findChild<QStackedWidget*>("pcMain"));
        QVERIFY(!button->isChecked());

        queryPage().editor()->setText("select 1");
        queryPage().editor()->setModified(false);
        queryPage().editor()->setFocus();
        QTRY_VERIFY(queryPage().editor()->hasFocus());
        // Ctrl+D typed in the focused editor switches to the recording page, and the editor's text
        // stays "select 1".
        QTest::keyClick(queryPage().editor(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(window().currentPage(), static_cast<WorkspacePage*>(m_page));
        QVERIFY(button->isChecked());
        QVERIFY(!window().findChild<QAction*>("bShowQueryPage")->isChecked());
        QCOMPARE(takeEvents(), std::vector<std::string>{"activated"});
        QCOMPARE(queryPage().editor()->text(), QString("select 1")); // the editor did not take the key
        showQueryPage();
    }

    void escapeAsksTheCurrentPageFirstThenTheOthers() {
        // The recording page is current and uses the key: the query page's search panel stays open.
        window().findChild<QAction*>("bShowRecordingPage")->trigger();
        // Drops the "activated" call from showing the page.
        takeEvents();
        queryPage().searchPanel()->open();
        m_page->takesEscape = true;
        QTest::keyClick(&window(), Qt::Key_Escape);
        QCOMPARE(takeEvents(), std::vector<std::string>{"escape"});
        QVERIFY(queryPage().searchPanel()->isVisible());
        // It lets the key pass: the query page is asked next and closes its panel.
        m_page->takesEscape = false;
        QTest::keyClick(&window(), Qt::Key_Escape);
        QCOMPARE(takeEvents(), std::vector<std::string>{"escape"});
        QVERIFY(!queryPage().searchPanel()->isVisible());

        // With the query page current its panel goes first and the recording page is not asked.
        showQueryPage();
        queryPage().searchPanel()->open();
        m_page->takesEscape = true;
        // The query page closes its own panel and keeps the key, so the recording page is not
        // asked.
        QTest::keyClick(&window(), Qt::Key_Escape);
        QVERIFY(!queryPage().searchPanel()->isVisible());
        QVERIFY(takeEvents().empty());
        // With the panel closed, the query page lets Escape pass and the recording page is asked.
        QTest::keyClick(&window(), Qt::Key_Escape);
        QCOMPARE(takeEvents(), std::vector<std::string>{"escape"});
        m_page->takesEscape = false;
    }

    void theProjectsOpenAndCloseSequenceReachesThePage() {
        ProjectController& projects = window().projectController();
        const int demo = projects.projects().currentProjectIndex;
        // Closing the project calls the page twice, first "closing" then "closed".
        QVERIFY(projects.closeCurrentProject());
        QCOMPARE(takeEvents(), (std::vector<std::string>{"closing", "closed"}));
        QCOMPARE(window().statusText(2), QString("<no project>"));
        auto* pageFile = window().findChild<QLineEdit*>("edCurrentEditorFileName");
        QCOMPARE(pageFile->text(), QString());

        QVERIFY(window().openProjectReporting(demo));
        QCOMPARE(takeEvents(), std::vector<std::string>{"opened Demo (embedded)"});
        // The debug page names the query page the editor holds.
        const auto current = std::filesystem::path(queryPage().pages().currentPath()).filename();
        QVERIFY(!current.empty());
        // The debug field shows "...\" followed by the file name of the query page the editor
        // holds.
        QCOMPARE(pageFile->text(), "...\\" + QString::fromStdString(current.string()));
        // Opening another project closes the open one first.
        QVERIFY(window().openProjectReporting(demo));
        QCOMPARE(takeEvents(), (std::vector<std::string>{"closing", "closed", "opened Demo (embedded)"}));
    }

    void aCancelOfAnOwnedGroupReachesThePage() {
        TaskList& tasks = window().tasks();
        const int recording = tasks.addTask("recording", "t7", nullptr);
        const int shown = tasks.addTask("shown on the main panel", "t8", nullptr);
        // The main panel's Cancel reaches only the group marked cancelledByMainPanel.
        window().pleaseWaitMain()->cancelButton()->click();
        QCOMPARE(takeEvents(), std::vector<std::string>{"cancel t8"});
        tasks.cancelTaskByGroupId("t7");
        QCOMPARE(takeEvents(), std::vector<std::string>{"cancel t7"});
        // Removes both tasks so the main panel shows nothing afterwards.
        tasks.clearTaskById(recording);
        tasks.clearTaskById(shown);
    }

    void theTitleMarksTheModifiedPage() {
        m_page->modified = true;
        // QTRY because the title follows the page's modified state some time after the flag
        // changes.
        QTRY_VERIFY(window().windowTitle().endsWith(" (*)"));
        m_page->modified = false;
        QTRY_VERIFY(!window().windowTitle().endsWith(" (*)"));
    }

    // Last: the window closes.
    void closingAsksThePagesQuestionAndKeepsTheWindowOnNo() {
        m_page->question = "Discard the recording?";
        m_desktop->questions.asked.clear();
        // One answer, "no": the close is refused, the window stays visible and no session is
        // saved.
        m_desktop->questions.answers = {false};
        QVERIFY(!window().close());
        QVERIFY(window().isVisible());
        QCOMPARE(m_desktop->questions.asked, std::vector<std::string>{"Discard the recording?"});
        QVERIFY2(takeEvents().empty(), "a refused close saves nothing");

        // The second close asks again and then saves the session, including the page's text, in
        // the section format shown.
        QVERIFY(window().close());
        QCOMPARE(m_desktop->questions.asked.size(), size_t(2));
        QCOMPARE(takeEvents(), std::vector<std::string>{"save"});
        const std::string saved =
            readTextFile(projectFile(window().projectController().currentDetails, "settings.ini"));
        QVERIFY(saved.find("[edBackupRelativePath.Text]\r\n>kept by the recording page") !=
                std::string::npos);
        // Clears the question so closing the window at cleanup asks nothing.
        m_page->question.clear();
    }
};

// Runs the slots in declaration order; the close test is last because it closes the window.
QTEST_MAIN(PageRegistryTest)
#include "page_registry_test.moc"

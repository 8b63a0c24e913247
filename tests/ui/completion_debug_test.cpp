// The "autocomplete debug" panel on the demo project: Ctrl+Shift+D in the query editor shows the analysis of
// the statement at the caret, and it follows the caret while shown.

#include "desktop_fixture.h"
#include "ui/completion/completion_debug_panel.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"

#include <QAction>
#include <QToolButton>

using namespace tessix;

class CompletionDebugTest : public QObject {
    Q_OBJECT

private:
    // One sandbox and one desktop serve every test function here, since they are made once in
    // initTestCase; cleanupTestCase destroys the desktop before the sandbox.
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    MainWindow& window() { return *m_desktop->window; }
    SqlEditor& editor() { return *test::queryPage(window())->editor(); }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        // The first test expects the panel hidden and the window settled, so setup waits until the
        // desktop is idle.
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }

    void theDebugActionInTheEditorShowsTheAnalysisAndItFollowsTheCaret() {
        auto* panel = window().findChild<CompletionDebugPanel*>("panelAutoCompleteDebug");
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());
        editor().setText("select * from Customers c where c.Na\r\n\r\nupdate Orders set Status = 'x'");
        editor().setCursorPosition(0, 36);
        editor().setFocus();
        // Focus is confirmed before the action is triggered, so the action runs with the query
        // editor as the focused widget.
        QTRY_VERIFY(QApplication::focusWidget() == &editor());
        window().findChild<QAction*>("Action_Debug")->trigger();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->y(), 400);
        QCOMPARE(panel->controlText("StaticText3"), QString("select"));
        QCOMPARE(panel->controlText("edAutoCompleteWord"), QString("c.na")); // working copies are lower case
        QVERIFY(panel->controlText("ListBox3").contains("customers"));
        QVERIFY(panel->controlText("edSQL_Where").contains("_caret_"));

        editor().setCursorPosition(2, 18); // in the update's set clause
        QTRY_COMPARE(panel->controlText("StaticText3"),
                     QString("update")); // the editor reports moves when idle
        QVERIFY(panel->controlText("ListBox3").contains("orders"));
        panel->hide();
        // The toolbar button is a second way to show the panel once it has been hidden.
        window().findChild<QToolButton*>("bShowAutoCompletePanel")->click();
        QVERIFY(panel->isVisible());
        panel->hide();
    }

    void theDebugAutocompleteSwitchShowsThePanelFromTheStart() {
        // The shared desktop is destroyed first, and a new one is started with the
        // debug_autocomplete switch, so the panel must be visible without any action.
        m_desktop.reset();
        m_desktop = std::make_unique<test::Desktop>(std::vector<std::string>{"debug_autocomplete"});
        auto* panel = window().findChild<CompletionDebugPanel*>("panelAutoCompleteDebug");
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->y(), 400);
    }
};

QTEST_MAIN(CompletionDebugTest)
#include "completion_debug_test.moc"

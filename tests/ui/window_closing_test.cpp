// Closing the main window while requests run: it asks first, then cancels and joins them, and nothing of
// theirs runs afterwards. Finish callbacks of a receiver that is gone are dropped.

#include "client/request_workers.h"
#include "desktop_fixture.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/gui_dispatcher.h"

using namespace tessix;

namespace {

// Keeps the agent busy for many seconds.
const char* const kSlowStatement = "with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                                   "1000000000) select count(*) as n from c";
const char* const kCloseQuestion = "Requests are still running. Cancel them and close Tessix Studio?";

} // namespace

class WindowClosingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;

    // A request of the open project on the window's workers, its finish callback counted while `receiver`
    // lives.
    static std::shared_ptr<AgentTable> startCounted(test::Desktop& desktop, const std::string& statement,
                                                    QObject* receiver, int& finished) {
        std::shared_ptr<AgentTable> request = desktop.window->newRequestClient();
        request->commandText = statement;
        desktop.workers.start(
            request, RequestOperation::OpenResultSet,
            boundTo(receiver, [&finished](AgentTable&, const RequestOutcome&) { ++finished; }));
        return request;
    }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<test::DesktopSandbox>(); }
    void cleanupTestCase() { m_sandbox.reset(); }

    void closingWhileTwoRequestsRunAsksThenCancelsAndJoinsThem() {
        test::Desktop desktop; // the demo project, its first query run
        QVERIFY(desktop.waitUntilIdle());
        MainWindow& window = *desktop.window;
        SqlEditor& editor = *test::queryPage(window)->editor();
        editor.setText(kSlowStatement);
        editor.setFocus();
        QTest::keyClick(&editor, Qt::Key_F5);
        QCOMPARE(window.tasks().rows().size(), size_t(1));
        const std::shared_ptr<AgentTable> mainQuery = window.tasks().rows().front().cds;
        int secondFinished = 0;
        const std::shared_ptr<AgentTable> second =
            startCounted(desktop, kSlowStatement, &window, secondFinished);
        QVERIFY(QTest::qWaitFor(
            [&] { return mainQuery->transport().working.load() && second->transport().working.load(); }));
        QCOMPARE(desktop.workers.running(), size_t(2));

        desktop.questions.answers = {false};
        QVERIFY(!window.close());
        QCOMPARE(desktop.questions.asked.back(), std::string(kCloseQuestion));
        QVERIFY(window.isVisible());
        QVERIFY(desktop.workers.busy());
        QVERIFY(!mainQuery->ActionCanceled && !second->ActionCanceled);

        QVERIFY(window.close()); // the question answered Yes
        QCOMPARE(desktop.workers.running(), size_t(0));
        QVERIFY(mainQuery->ActionCanceled && second->ActionCanceled);
        QVERIFY(!mainQuery->requestState().running && !second->requestState().running);
        const QString status = window.statusText(0);
        QTest::qWait(300); // whatever a worker had left queued would run now
        QCOMPARE(secondFinished, 0);
        QCOMPARE(window.statusText(0), status);
        QVERIFY(desktop.errors().empty());
        desktop.window.reset();
    }

    void aFinishCallbackOfAReceiverThatIsGoneIsDropped() {
        test::Desktop desktop;
        QVERIFY(desktop.waitUntilIdle());
        QObject staying;
        auto* leaving = new QObject;
        int stayingFinished = 0;
        int leavingFinished = 0;
        startCounted(desktop, "select 1 as n", &staying, stayingFinished);
        startCounted(desktop, "select 1 as n", leaving, leavingFinished);
        delete leaving; // before the event loop could run its callback
        QVERIFY(QTest::qWaitFor([&] { return desktop.workers.running() == 0; }));
        QCOMPARE(stayingFinished, 1);
        QCOMPARE(leavingFinished, 0);

        const size_t questions = desktop.questions.asked.size();
        QVERIFY(desktop.window->close());
        QCOMPARE(desktop.questions.asked.size(), questions); // nothing runs: no question
        desktop.window.reset();
    }
};

QTEST_MAIN(WindowClosingTest)
#include "window_closing_test.moc"

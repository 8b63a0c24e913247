/*
 * Tests RequestWorkers, which runs AgentTable operations on worker threads and sends each result
 * to the dispatcher's thread. There a finish callback gets one RequestOutcome, or the cancel
 * reaction runs instead after a cancel. QueuedDispatcher holds posted callbacks until the test
 * thread calls runPosted, so tests can cancel or stop while a callback waits. StallingAgent holds
 * requests open, showing that cancel, stop and destruction end workers before any reply. Other
 * tests check that stop cancels and joins every worker, that no callback runs afterwards and that
 * nothing starts after a stop.
 */
#include "client/agent_table.h"
#include "client/canned_agent.h"
#include "client/dispatcher.h"
#include "client/exclusive_request.h"
#include "client/instance_registry.h"
#include "client/loopback_server.h"
#include "client/queued_dispatcher.h"
#include "client/request_workers.h"
#include "client/wait_until.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::CannedAgent;
using test::waitUntil;
using Kind = RequestOutcome::Kind;

const std::string kOneRowTable =
    "[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>n:int<tr><td>1<td>42</table>\r\n";

// Shows errors on the dispatcher's thread and waits there, as the desktop's message boxes do.
class DispatchedReporter : public RecordingReporter {
public:
    // The dispatcher must outlive this reporter, which keeps only a reference to it.
    explicit DispatchedReporter(Dispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    // The error is recorded on the dispatcher's thread, while the reporting worker blocks here
    // until that task has run.
    void showError(const std::string& text) override {
        // The flag is shared with the posted task, so it stays alive for as long as either the
        // task or this call needs it.
        auto shown = std::make_shared<std::atomic<bool>>(false);
        m_dispatcher.post([this, text, shown] {
            RecordingReporter::showError(text);
            *shown = true;
        });
        waitUntil([&] { return shown->load(); });
    }

private:
    Dispatcher& m_dispatcher;
};

// An agent that holds every request until released (or 30 seconds have passed).
class StallingAgent {
public:
    StallingAgent() {
        // Each arrival is counted and announced so tests can wait for it. The handler then waits
        // until release or 30 seconds before answering with the one-row table.
        m_server.server().Post("/Tessix.aspx", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            ++m_arrivals;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
            res.set_content(CannedAgent::goodReply(kOneRowTable), "text/plain; charset=utf-8");
        });
        m_server.start();
    }
    // Releasing in the destructor lets held handlers answer, so the server can stop.
    ~StallingAgent() { release(); }

    std::string url() const { return m_server.url("/Tessix.aspx"); }
    int arrivals() {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    bool released() {
        std::lock_guard lock(m_mutex);
        return m_released;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrivals = 0;
    bool m_released = false;
    test::LoopbackServer m_server; // last: stops first, while the members its handler uses still live
};

// Each test has a canned agent answering a one-row result set unless told otherwise.
class Workers : public ::testing::Test {
protected:
    // Tests that want another reply call agent.reply again.
    Workers() { agent.reply({CannedAgent::goodReply(kOneRowTable)}); }

    // Clients come with a command already set, so a test only picks the url and reporter.
    std::shared_ptr<AgentTable> newClient(const std::string& url, Reporter& by) {
        auto cds = std::make_shared<AgentTable>(by);
        cds->settings().mssqlApplicationUrl = url;
        cds->settings().settingsFolder = folder.path().string();
        cds->commandText = "select 42 as n";
        return cds;
    }
    std::shared_ptr<AgentTable> newClient(const std::string& url) { return newClient(url, reporter); }

    RecordingReporter reporter;
    test::TempFolder folder;
    CannedAgent agent;
};

TEST_F(Workers, RunTheOperationThenTheFinishCallbackThenLetGo) {
    InlineDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    auto cds = newClient(agent.url());
    std::weak_ptr<AgentTable> watch = cds;
    std::atomic<int> finished{0};
    RequestOutcome seen;
    size_t rows = 0;
    workers.start(cds, RequestOperation::OpenResultSet, [&](AgentTable& done, const RequestOutcome& outcome) {
        seen = outcome;
        rows = done.table().rowCount();
        ++finished;
    });
    // The id is read before reset, because cds is empty afterwards.
    const int id = cds->instanceId;
    cds.reset(); // the caller may let go at once: the worker keeps the table alive
    ASSERT_TRUE(waitUntil([&] { return watch.expired(); }));
    EXPECT_TRUE(agentTableDestroyed(id));
    EXPECT_FALSE(agentTableAlive(id));
    EXPECT_EQ(finished, 1);
    // A reply with a result set ends as ok(true).
    EXPECT_EQ(seen, RequestOutcome::ok(true));
    EXPECT_EQ(rows, 1u);
    // The running count drops after the callback; waiting for zero makes sure the worker is gone
    // before the fixture is torn down.
    ASSERT_TRUE(waitUntil([&] { return workers.running() == 0; }));
}

TEST_F(Workers, EveryWayAnOperationEndsIsOneOutcome) {
    struct Case {
        std::string reply;
        RequestOperation operation;
        RequestOutcome outcome;
    };
    // A result set gives ok(true). A message reply, ExecSql on a table reply and a backup with a
    // bare good reply give ok(false). An "error:" reply from the agent is failedAndShown, because
    // the operation reported it. An unreadable column type and an unknown operation are plain
    // failed, left for the callback to handle.
    const Case cases[] = {
        {CannedAgent::goodReply(kOneRowTable), RequestOperation::OpenResultSet, RequestOutcome::ok(true)},
        {CannedAgent::goodReply("[message]\r\ndone\r\n"), RequestOperation::OpenResultSet,
         RequestOutcome::ok(false)},
        {CannedAgent::goodReply(kOneRowTable), RequestOperation::ExecSql, RequestOutcome::ok(false)},
        {"error: Invalid object name 'x'", RequestOperation::OpenResultSet,
         RequestOutcome::failedAndShown("error: Invalid object name 'x'")},
        {CannedAgent::goodReply("[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>x:bogus</table>"),
         RequestOperation::OpenResultSet,
         RequestOutcome::failed("Unknown field type \"bogus\" in function StringToDataType")},
        {CannedAgent::goodReply(), RequestOperation::BackupTable, RequestOutcome::ok(false)},
        {"error: another backup is in progress. Please try in 40 seconds", RequestOperation::BackupDatabase,
         RequestOutcome::failedAndShown("error: another backup is in progress. Please try in 40 seconds")},
        {CannedAgent::goodReply(), RequestOperation(42), RequestOutcome::failed("Unknown mode")},
    };
    InlineDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    for (const Case& c : cases) {
        // Each case swaps the canned reply and uses its own reporter, so errors are counted per
        // case.
        agent.reply({c.reply});
        RecordingReporter caseReporter;
        auto cds = newClient(agent.url(), caseReporter);
        std::optional<RequestOutcome> seen;
        workers.start(cds, c.operation, [&](AgentTable&, const RequestOutcome& outcome) { seen = outcome; });
        ASSERT_TRUE(waitUntil([&] { return !cds->requestState().running; })) << c.reply;
        ASSERT_TRUE(seen) << c.reply;
        EXPECT_EQ(*seen, c.outcome) << c.reply;
        // Only the failure the operation showed itself has reached the reporter.
        EXPECT_EQ(caseReporter.texts(RecordingReporter::Kind::Error).size(),
                  c.outcome.kind == Kind::FailedAndShown ? 1u : 0u)
            << c.reply;
    }
}

TEST_F(Workers, AnErrorEscapingTheFinishCallbackIsShown) {
    InlineDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    auto cds = newClient(agent.url());
    workers.start(cds, RequestOperation::OpenResultSet,
                  [](AgentTable&, const RequestOutcome&) { throw Error("cannot show the rows"); });
    ASSERT_TRUE(waitUntil([&] { return !cds->requestState().running; }));
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Error),
              std::vector<std::string>{"cannot show the rows"});
}

TEST_F(Workers, ACancelRunsTheCancelReactionInsteadOfTheFinishCallback) {
    StallingAgent agent;
    InlineDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    auto cds = newClient(agent.url());
    std::weak_ptr<AgentTable> watch = cds;
    std::atomic<int> finished{0}, cancelled{0};
    workers.start(
        cds, RequestOperation::OpenResultSet, [&](AgentTable&, const RequestOutcome&) { ++finished; },
        [&](AgentTable&) { ++cancelled; });
    // Cancelling only after the agent holds the request makes the cancel strike while the exchange
    // is open.
    ASSERT_TRUE(waitUntil([&] { return agent.arrivals() == 1; }));
    // A request waiting on the agent counts as work in progress.
    EXPECT_TRUE(workers.busy());
    cds->cancel();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(workers.busy()) << "a cancelled request is no work to wait for";
    cds.reset();
    ASSERT_TRUE(waitUntil([&] { return watch.expired(); }));
    EXPECT_FALSE(agent.released()) << "the worker ended while the agent still worked";
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(Workers, ACancelWhileTheFinishCallbackWaitsDropsIt) {
    QueuedDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    auto cds = newClient(agent.url());
    std::atomic<int> finished{0}, cancelled{0};
    workers.start(
        cds, RequestOperation::OpenResultSet, [&](AgentTable&, const RequestOutcome&) { ++finished; },
        [&](AgentTable&) { ++cancelled; });
    // The finish callback is posted but not yet run when the cancel comes. Running the queue
    // afterwards finds the request cancelled and drops the callback, while the cancel reaction ran
    // once.
    ASSERT_TRUE(dispatcher.waitForPosted(1));
    cds->cancel();
    dispatcher.runPosted();
    ASSERT_TRUE(waitUntil([&] { return workers.running() == 0; }));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(finished, 0);
}

TEST_F(Workers, TwoAreInFlightAtOnce) {
    std::mutex mutex;
    std::condition_variable bothArrived;
    int arrivals = 0;
    test::LoopbackServer server;
    server.server().Post("/Tessix.aspx", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        ++arrivals;
        bothArrived.notify_all();
        // Each request is answered only once the other one has arrived too.
        bool together = bothArrived.wait_for(lock, std::chrono::seconds(20), [&] { return arrivals >= 2; });
        res.set_content(together ? CannedAgent::goodReply(kOneRowTable) : "error: alone",
                        "text/plain; charset=utf-8");
    });
    server.start();

    InlineDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    std::atomic<int> good{0};
    for (int i = 0; i < 2; ++i)
        workers.start(newClient(server.url("/Tessix.aspx")), RequestOperation::OpenResultSet,
                      [&](AgentTable&, const RequestOutcome& outcome) {
                          // Only a full result set counts, so an "error: alone" reply from a
                          // request that arrived alone does not.
                          if (outcome == RequestOutcome::ok(true))
                              ++good;
                      });
    // Waiting for zero running workers also waits for both callbacks.
    ASSERT_TRUE(waitUntil([&] { return workers.running() == 0; }));
    EXPECT_EQ(good, 2);
}

// Three workers are started: two hang at the stalling agent, and the third's finish waits in the
// dispatcher queue. stop must end all three through their cancel reaction without the agent ever
// being released, let go of every table, and leave nothing to run when the queue is finally
// emptied.
TEST_F(Workers, StopCancelsAndJoinsThemAllAndNoCallbackRunsAfterwards) {
    StallingAgent stalling;
    QueuedDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    std::atomic<int> finished{0}, cancelled{0};
    auto count = [&](AgentTable&, const RequestOutcome&) { ++finished; };
    auto countCancel = [&](AgentTable&) { ++cancelled; };
    std::vector<std::weak_ptr<AgentTable>> watches;
    for (const std::string& url : {stalling.url(), stalling.url(), agent.url()}) {
        auto cds = newClient(url);
        watches.push_back(cds);
        workers.start(cds, RequestOperation::OpenResultSet, count, countCancel);
    }
    // Two exchanges hang; the third one's callback waits on the dispatcher's thread (this one).
    ASSERT_TRUE(waitUntil([&] { return stalling.arrivals() == 2; }));
    ASSERT_TRUE(dispatcher.waitForPosted(1));
    EXPECT_TRUE(workers.busy());
    // A worker whose callback waits in the queue still counts as running.
    EXPECT_EQ(workers.running(), 3u);

    // stop returns with every worker joined while the agent still holds its two requests.
    workers.stop();
    EXPECT_FALSE(stalling.released());
    EXPECT_EQ(workers.running(), 0u);
    EXPECT_FALSE(workers.busy());
    EXPECT_EQ(cancelled, 3) << "the two hanging requests and the one whose callback waited, through their "
                               "cancel path";
    for (const auto& watch : watches)
        EXPECT_TRUE(watch.expired()) << "every worker has let go";

    // Running the queue after stop finds the posted finish dropped.
    dispatcher.runPosted();
    EXPECT_EQ(finished, 0);

    auto late = newClient(agent.url());
    // A start after stop runs no operation and adds no running worker.
    workers.start(late, RequestOperation::OpenResultSet, count);
    EXPECT_FALSE(late->requestState().running) << "nothing starts after a stop";
    EXPECT_EQ(workers.running(), 0u);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(Workers, StopEndsAnExclusiveRequestWhoseFinishWaitedOnTheDispatcher) {
    QueuedDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    std::vector<RequestOutcome::Kind> ends;
    // The ExclusiveRequest starts its request through workers, and its finish is posted to the
    // queue before stop is called.
    auto exclusive = std::make_unique<ExclusiveRequest>(workers);
    ASSERT_TRUE(
        exclusive->start(newClient(agent.url()), RequestOperation::OpenResultSet,
                         [&](AgentTable&, const RequestOutcome& outcome) { ends.push_back(outcome.kind); }));
    ASSERT_TRUE(dispatcher.waitForPosted(1));
    workers.stop();
    EXPECT_FALSE(exclusive->running());
    // stop ends the exclusive request as Cancelled, so its callback runs once with that kind and
    // it no longer counts as running.
    EXPECT_EQ(ends, std::vector<RequestOutcome::Kind>{Kind::Cancelled});
    // An end that never comes would make the destruction wait for ever: the test fails instead of hanging.
    if (exclusive->running())
        (void)exclusive.release();
    exclusive.reset();
    // Running the queue after the exclusive request is gone delivers no second end.
    dispatcher.runPosted();
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(Workers, StopLetsAWorkerBlockedOnTheDispatchersThreadGoOn) {
    // The agent answers with an error, which the operation shows through DispatchedReporter; that
    // blocks the worker until the posted task runs.
    agent.reply({"error: Invalid object name 'x'"});
    QueuedDispatcher dispatcher;
    DispatchedReporter shown(dispatcher);
    std::atomic<int> finished{0};
    {
        RequestWorkers workers(dispatcher);
        workers.start(newClient(agent.url(), shown), RequestOperation::OpenResultSet,
                      [&](AgentTable&, const RequestOutcome&) { ++finished; });
        ASSERT_TRUE(dispatcher.waitForPosted(1)); // the error box waits for this thread
        // This test never calls runPosted, yet the error is recorded below, so stop or the
        // destruction of workers lets the posted task run while it waits for the worker.
        workers.stop();
        EXPECT_EQ(workers.running(), 0u);
    }
    EXPECT_EQ(shown.texts(RecordingReporter::Kind::Error),
              std::vector<std::string>{"error: Invalid object name 'x'"});
    EXPECT_EQ(finished, 0) << "the request was cancelled while its box was up";
}

// Leaving the scope destroys RequestWorkers while a request hangs. The table is freed and no
// finish runs, even though the agent was never released.
TEST_F(Workers, DestroyingTheOwnerStopsItsWorkers) {
    StallingAgent agent;
    InlineDispatcher dispatcher;
    std::atomic<int> finished{0};
    std::weak_ptr<AgentTable> watch;
    {
        RequestWorkers workers(dispatcher);
        auto cds = newClient(agent.url());
        watch = cds;
        workers.start(cds, RequestOperation::OpenResultSet,
                      [&](AgentTable&, const RequestOutcome&) { ++finished; });
        ASSERT_TRUE(waitUntil([&] { return agent.arrivals() == 1; }));
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(agent.released());
    EXPECT_EQ(finished, 0);
}

// boundTo ties record to a weak_ptr of its receiver, so a callback whose receiver is gone when the
// queue runs is dropped.
TEST_F(Workers, AGuardDropsTheCallbackOfADestroyedReceiver) {
    struct Receiver {
        std::vector<RequestOutcome> outcomes;
    };
    QueuedDispatcher dispatcher;
    RequestWorkers workers(dispatcher);
    auto staying = std::make_shared<Receiver>();
    auto leaving = std::make_shared<Receiver>();
    std::weak_ptr<Receiver> leftBehind = leaving;
    auto record = [](Receiver& receiver, AgentTable&, const RequestOutcome& outcome) {
        receiver.outcomes.push_back(outcome);
    };
    workers.start(newClient(agent.url()), RequestOperation::OpenResultSet,
                  boundTo(std::weak_ptr<Receiver>(staying), record));
    workers.start(newClient(agent.url()), RequestOperation::OpenResultSet,
                  boundTo(std::weak_ptr<Receiver>(leaving), record));
    ASSERT_TRUE(dispatcher.waitForPosted(2));
    // The leaving receiver is dropped while both finishes wait in the queue.
    leaving.reset();
    EXPECT_TRUE(leftBehind.expired()) << "the guard holds no share of its receiver";
    dispatcher.runPosted();
    ASSERT_TRUE(waitUntil([&] { return workers.running() == 0; }));
    // Only the receiver that stayed alive got its outcome, and it got exactly one.
    EXPECT_EQ(staying->outcomes, std::vector<RequestOutcome>{RequestOutcome::ok(true)});
}

} // namespace
} // namespace tessix

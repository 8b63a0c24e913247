/*
 * Tests RequestWorker::Create, which runs one AgentTable operation on a worker and then calls the
 * finish callback with the table. If the table is cancelled first, the cancel callback runs
 * instead. The worker holds its own share of the table, so the caller may drop its pointer at
 * once, and the tests watch a weak_ptr to see the worker let go. Servers that hold requests show
 * that a cancel ends the worker before any reply, and that two workers run at the same time.
 */
#include "client/agent_table.h"
#include "client/canned_agent.h"
#include "client/instance_registry.h"
#include "client/loopback_server.h"
#include "client/request_worker.h"
#include "client/wait_until.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <condition_variable>
#include <gtest/gtest.h>

namespace tessix {
namespace {

using test::CannedAgent;
using test::waitUntil;

// One table with an AutoRowId and an int column n, holding a single row with n = 42.
const std::string kOneRowTable =
    "[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>n:int<tr><td>1<td>42</table>\r\n";

class Worker : public ::testing::Test {
protected:
    std::shared_ptr<AgentTable> newClient(const std::string& url) {
        auto cds = std::make_shared<AgentTable>(reporter);
        cds->settings().MssqlApplicationUrl = url;
        cds->settings().SettingsFolder = folder.path().string();
        return cds;
    }

    RecordingReporter reporter;
    test::TempFolder folder;
};

TEST_F(Worker, RunsTheOperationThenTheFinishCallbackThenLetsGo) {
    CannedAgent agent;
    agent.reply({CannedAgent::goodReply(kOneRowTable)});
    auto cds = newClient(agent.url());
    cds->MssqlCommandText = "select 42 as n";
    std::weak_ptr<AgentTable> watch = cds;
    std::atomic<int> finished{0};
    bool hadTable = false;
    // The result is checked inside the callback, because the table may be destroyed as soon as the
    // worker lets go.
    RequestWorker::Create(cds, RequestOperation::OpenResultSet, [&](AgentTable& done) {
        hadTable = done.HasResultSet && done.table().rowCount() == 1 && done.ExceptionMessage.empty();
        ++finished;
    });
    const int id = cds->InstanceId;
    cds.reset(); // the caller may let go at once: the worker keeps the table alive
    ASSERT_TRUE(waitUntil([&] { return watch.expired(); }));
    // The instance registry lists the table's id as destroyed and no longer alive.
    EXPECT_TRUE(CdsDestroyed(id));
    EXPECT_FALSE(CdsAlive(id));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(hadTable);
}

TEST_F(Worker, ACancelSuppressesTheFinishCallbackAndTheWorkerFreesTheTable) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false, arrived = false;
    test::LoopbackServer server;
    // The handler keeps the request open until release is set or 30 seconds pass, so the request
    // is still in flight when the test cancels.
    server.server().Post("/Tessix.aspx", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        arrived = true;
        released.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
        res.set_content(CannedAgent::goodReply(kOneRowTable), "text/plain; charset=utf-8");
    });
    server.start();

    auto cds = newClient(server.url("/Tessix.aspx"));
    cds->MssqlCommandText = "select 42 as n";
    std::weak_ptr<AgentTable> watch = cds;
    std::atomic<int> finished{0}, cancelled{0};
    RequestWorker::Create(
        cds, RequestOperation::OpenResultSet, [&](AgentTable&) { ++finished; },
        [&](AgentTable&) { ++cancelled; });
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return arrived;
    }));
    // Cancel runs the cancel callback before it returns, so the count is already 1 on the next
    // line.
    cds->Cancel();
    EXPECT_EQ(cancelled, 1);
    cds.reset();
    ASSERT_TRUE(waitUntil([&] { return watch.expired(); }));
    {
        std::lock_guard lock(mutex);
        EXPECT_FALSE(release); // the worker ended while the server still worked
        release = true;
    }
    // Releasing lets the handler answer, so the server's destructor can stop its thread.
    released.notify_all();
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(Worker, TwoWorkersAreInFlightAtOnce) {
    std::mutex mutex;
    std::condition_variable bothArrived;
    int arrivals = 0;
    test::LoopbackServer server;
    // The handler is shared by both workers' requests on the server's threads.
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

    std::atomic<int> good{0};
    std::vector<std::weak_ptr<AgentTable>> watches;
    for (int i = 0; i < 2; ++i) {
        auto cds = newClient(server.url("/Tessix.aspx"));
        cds->MssqlCommandText = "select 42 as n";
        watches.push_back(cds);
        RequestWorker::Create(cds, RequestOperation::OpenResultSet, [&](AgentTable& done) {
            // A worker counts as good only if its reply carried the table and no error.
            if (done.ExceptionMessageL2.empty() && done.HasResultSet)
                ++good;
        });
    }
    ASSERT_TRUE(waitUntil([&] { return watches[0].expired() && watches[1].expired(); }));
    // Both succeed only if the two requests were open at the same time; one run after the other
    // would have had "error: alone".
    EXPECT_EQ(good, 2);
}

TEST_F(Worker, ErrorsThatEscapeTheOperationReachTheFinishCallback) {
    CannedAgent agent;
    agent.reply({CannedAgent::goodReply(
        "[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>x:bogus</table>")});
    // There are three failures from inside the operation: an unknown column type in the reply, a
    // BackupTable request, and an operation value outside the enum. Each message must reach the
    // finish callback in ExceptionMessage.
    const std::pair<RequestOperation, std::string> cases[] = {
        {RequestOperation::OpenResultSet, "Unknown field type \"bogus\" in function StringToDataType"},
        {RequestOperation::BackupTable, "Backup operations are not available in this version (BackupTable)"},
        {RequestOperation(42), "Unknown mode"},
    };
    for (const auto& [mode, message] : cases) {
        auto cds = newClient(agent.url());
        cds->MssqlCommandText = "select 1";
        std::string seen;
        std::atomic<bool> done{false};
        RequestWorker::Create(cds, mode, [&](AgentTable& finished) {
            seen = finished.ExceptionMessage;
            done = true;
        });
        // The loop also waits for ThreadRunning to clear, so each case starts after the previous
        // worker has finished.
        ASSERT_TRUE(waitUntil([&] { return done && !cds->ThreadRunning; }));
        EXPECT_EQ(seen, message);
        // A failure is not recorded as a cancel.
        EXPECT_FALSE(cds->ActionCanceled);
    }
}

} // namespace
} // namespace tessix

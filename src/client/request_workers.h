#pragma once

#include "client/request_operation.h"
#include "client/request_outcome.h"

#include <cstddef>
#include <functional>
#include <list>
#include <memory>

namespace tessix {

class AgentTable;
class Dispatcher;

// What a request's receiver does once the operation has ended (not after a cancel: the cancel reaction has
// run then). Runs on the dispatcher's thread while the worker waits.
using RequestFinish = std::function<void(AgentTable& request, const RequestOutcome& outcome)>;

// A finish callback that runs only while `receiver` lives: it holds no share of the receiver, keeps it
// alive while it runs and is dropped once the receiver is gone.
template <class Receiver, class Callback>
RequestFinish boundTo(std::weak_ptr<Receiver> receiver, Callback callback) {
    return [receiver = std::move(receiver), callback = std::move(callback)](AgentTable& request,
                                                                            const RequestOutcome& outcome) {
        if (std::shared_ptr<Receiver> alive = receiver.lock())
            callback(*alive, request, outcome);
    };
}

// The owner of every request worker: each request runs one operation on a thread of its own, and this
// object cancels and joins those threads when it stops (at the latest when it is destroyed). Finish
// callbacks go through the dispatcher, which must outlive this object.
class RequestWorkers {
public:
    explicit RequestWorkers(Dispatcher& dispatcher);
    // Stops (see stop).
    ~RequestWorkers();
    RequestWorkers(const RequestWorkers&) = delete;
    RequestWorkers& operator=(const RequestWorkers&) = delete;

    // Marks the request as run by a worker (ActionCanceled cleared; running, operation and onCancel of its
    // request state set) and starts a worker for the operation; returns at once. The worker shares ownership
    // of the request until it ends, so the caller may let go of it at any time. Unless the request is
    // cancelled, the worker then hands onFinish the outcome through the dispatcher and waits for it; an error
    // escaping onFinish is shown through the request's reporter. Last, the worker clears running and lets go
    // of the request. After stop, nothing starts.
    void start(std::shared_ptr<AgentTable> request, RequestOperation operation, RequestFinish onFinish,
               RequestCallback onCancel = {});

    // A request runs whose exchange has not ended and which nobody has cancelled.
    bool busy() const;
    // The workers that have not ended (cancelled ones included).
    std::size_t running() const;

    // Cancels every request whose exchange runs (its Cancel, so its cancel reaction runs here), drops the
    // finish callbacks that have not started, and waits until every worker has ended and is joined. No
    // request starts and no finish callback runs afterwards. Call it on the dispatcher's thread, never
    // from a finish or cancel callback.
    void stop();

private:
    struct Core;
    struct Job;
    struct Worker;

    static void work(const std::shared_ptr<Core>& core, const std::shared_ptr<Job>& job);
    static void handOver(const std::shared_ptr<Core>& core, const std::shared_ptr<Job>& job);
    static void deliver(Core& core, Job& job);
    // Joins the workers that have ended.
    void reapEnded();

    // Shared with the workers and the callbacks they post, so that neither depends on this object.
    std::shared_ptr<Core> m_core;
    std::list<Worker> m_workers; // guarded by the core's mutex
};

} // namespace tessix

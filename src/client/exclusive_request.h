#pragma once

#include "client/request_operation.h"
#include "client/request_outcome.h"

#include <functional>
#include <memory>

namespace tessix {

class AgentTable;
class RequestWorkers;

// One background request of a kind at a time (a schema refresh, a generation of the database text): it runs
// on the request workers, its end is handled exactly once whether it finishes or is cancelled, and a waiter
// can block until it has ended. Used on one thread, the workers' dispatcher's; nothing is called back once
// this object is gone.
class ExclusiveRequest {
public:
    // Receives the request's outcome once: the operation's, or Cancelled after a cancel.
    using Ended = std::function<void(AgentTable& request, const RequestOutcome& outcome)>;

    explicit ExclusiveRequest(RequestWorkers& workers);
    // Cancels the running request; its end has been handled when this returns (unless this is called from
    // within that end).
    ~ExclusiveRequest();
    ExclusiveRequest(const ExclusiveRequest&) = delete;
    ExclusiveRequest& operator=(const ExclusiveRequest&) = delete;

    // Starts the request unless one runs; false then. running() stays true until `ended` has returned.
    bool start(std::shared_ptr<AgentTable> request, RequestOperation operation, Ended ended);
    bool running() const;
    // Cancels the running request, if any.
    void cancel();
    // Blocks until no request runs. Never call it on the dispatcher's thread.
    void waitUntilFinished();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tessix

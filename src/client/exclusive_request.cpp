#include "client/exclusive_request.h"

#include "client/agent_table.h"
#include "client/request_workers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessix {

struct ExclusiveRequest::State {
    explicit State(RequestWorkers& workers) : workers(workers) {}

    RequestWorkers& workers;
    std::atomic<bool> running{false};
    std::weak_ptr<AgentTable> request;
    std::mutex mutex;
    std::condition_variable finished;
    // The thread running `ended` now; an owner destroyed from within it must not wait for it.
    std::atomic<std::thread::id> endingThread;

    // Hands the end to `ended` once, whichever of finish and cancel comes first, then wakes the waiters.
    void settle(const std::shared_ptr<std::atomic<bool>>& settled, const Ended& ended, AgentTable& request,
                const RequestOutcome& outcome) {
        if (settled->exchange(true))
            return;
        endingThread = std::this_thread::get_id();
        ended(request, outcome);
        endingThread = std::thread::id();
        {
            std::lock_guard lock(mutex);
            running = false;
        }
        finished.notify_all();
    }
};

ExclusiveRequest::ExclusiveRequest(RequestWorkers& workers) : m_state(std::make_shared<State>(workers)) {}

ExclusiveRequest::~ExclusiveRequest() {
    cancel();
    // An end already under way on another thread (a dispatcher that runs callbacks on the workers) still
    // uses its owner: wait for it before the owner goes.
    if (m_state->endingThread.load() != std::this_thread::get_id())
        waitUntilFinished();
}

bool ExclusiveRequest::start(std::shared_ptr<AgentTable> request, RequestOperation operation, Ended ended) {
    if (m_state->running.exchange(true))
        return false;
    m_state->request = request;
    auto settled = std::make_shared<std::atomic<bool>>(false);
    auto shared = std::make_shared<Ended>(std::move(ended));
    // The callbacks hold no share of the state: once this object is gone they do nothing.
    std::weak_ptr<State> receiver = m_state;
    m_state->workers.start(
        std::move(request), operation,
        boundTo(receiver,
                [settled, shared](State& state, AgentTable& finished, const RequestOutcome& outcome) {
                    state.settle(settled, *shared, finished, outcome);
                }),
        [receiver, settled, shared](AgentTable& cancelled) {
            if (std::shared_ptr<State> state = receiver.lock())
                state->settle(settled, *shared, cancelled, RequestOutcome::cancelled());
        });
    return true;
}

bool ExclusiveRequest::running() const {
    return m_state->running;
}

void ExclusiveRequest::cancel() {
    if (auto request = m_state->request.lock())
        request->cancel();
}

void ExclusiveRequest::waitUntilFinished() {
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [this] { return !m_state->running; });
}

} // namespace tessix

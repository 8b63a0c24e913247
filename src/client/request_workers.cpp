#include "client/request_workers.h"

#include "client/agent_table.h"
#include "client/dispatcher.h"
#include "util/reporter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace tessix {

namespace {

void nameThisThread(RequestOperation operation) {
    std::string name = "req." + requestOperationName(operation);
    name.resize(std::min<size_t>(name.size(), 15)); // the system keeps 15 characters
    pthread_setname_np(pthread_self(), name.c_str());
}

// How often a stop that waits for workers serves what they hand to its thread.
constexpr std::chrono::milliseconds kServeInterval{10};

} // namespace

struct RequestWorkers::Core {
    explicit Core(Dispatcher& dispatcher) : dispatcher(dispatcher) {}

    Dispatcher& dispatcher;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
};

struct RequestWorkers::Job {
    // Guarded by the core's mutex from the moment the worker starts.
    enum class Stage {
        Exchanging, // the operation runs
        Posted,     // the finish callback waits on the dispatcher
        Finishing,  // the finish callback runs
        Done,       // the finish callback has run, was dropped or there was none
        Ended,      // the worker let go of everything and is about to return
    };

    std::shared_ptr<AgentTable> request;
    RequestOperation operation;
    RequestFinish onFinish;
    RequestOutcome outcome;
    Stage stage = Stage::Exchanging;
};

struct RequestWorkers::Worker {
    std::shared_ptr<Job> job;
    std::jthread thread;
};

RequestWorkers::RequestWorkers(Dispatcher& dispatcher) : m_core(std::make_shared<Core>(dispatcher)) {}

RequestWorkers::~RequestWorkers() {
    stop();
}

void RequestWorkers::start(std::shared_ptr<AgentTable> request, RequestOperation operation,
                           RequestFinish onFinish, RequestCallback onCancel) {
    reapEnded();
    std::lock_guard lock(m_core->mutex);
    if (m_core->stopping)
        return;
    request->ActionCanceled = false;
    request->requestState().running = true;
    request->requestState().operation = operation;
    request->requestState().startedByWorker = true;
    request->requestState().onCancel = std::move(onCancel);
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->operation = operation;
    job->onFinish = std::move(onFinish);
    m_workers.push_back({job, std::jthread(&RequestWorkers::work, m_core, job)});
}

void RequestWorkers::work(const std::shared_ptr<Core>& core, const std::shared_ptr<Job>& job) {
    nameThisThread(job->operation);
    job->outcome = runRequestOperation(*job->request, job->operation);
    if (job->onFinish && job->outcome.kind != RequestOutcome::Kind::Cancelled)
        handOver(core, job);
    std::unique_lock lock(core->mutex);
    job->stage = Job::Stage::Done;
    job->request->requestState().running = false;
    std::shared_ptr<AgentTable> request = std::move(job->request);
    RequestFinish onFinish = std::move(job->onFinish);
    lock.unlock();
    // What the callback captured and, unless somebody else holds it, the request go on this thread.
    onFinish = {};
    request.reset();
    lock.lock();
    job->stage = Job::Stage::Ended;
    core->changed.notify_all();
}

void RequestWorkers::handOver(const std::shared_ptr<Core>& core, const std::shared_ptr<Job>& job) {
    {
        std::lock_guard lock(core->mutex);
        if (core->stopping)
            return;
        job->stage = Job::Stage::Posted;
    }
    core->dispatcher.post([core, job] { deliver(*core, *job); });
    std::unique_lock lock(core->mutex);
    // A callback still waiting when the owner stops never runs (deliver sees the stop too).
    core->changed.wait(lock, [&] {
        return job->stage == Job::Stage::Done || (job->stage == Job::Stage::Posted && core->stopping);
    });
}

void RequestWorkers::deliver(Core& core, Job& job) {
    {
        std::lock_guard lock(core.mutex);
        if (job.stage != Job::Stage::Posted || core.stopping)
            return;
        if (job.request->ActionCanceled) {
            // Cancelled while the callback waited: the cancel reaction has run instead.
            job.stage = Job::Stage::Done;
            core.changed.notify_all();
            return;
        }
        job.stage = Job::Stage::Finishing;
    }
    try {
        job.onFinish(*job.request, job.outcome);
    } catch (const std::exception& error) {
        job.request->reporter().showError(error.what());
    }
    std::lock_guard lock(core.mutex);
    job.stage = Job::Stage::Done;
    core.changed.notify_all();
}

bool RequestWorkers::busy() const {
    std::lock_guard lock(m_core->mutex);
    return std::any_of(m_workers.begin(), m_workers.end(), [](const Worker& worker) {
        return worker.job->stage == Job::Stage::Exchanging && !worker.job->request->ActionCanceled;
    });
}

std::size_t RequestWorkers::running() const {
    std::lock_guard lock(m_core->mutex);
    return size_t(std::count_if(m_workers.begin(), m_workers.end(),
                                [](const Worker& worker) { return worker.job->stage != Job::Stage::Ended; }));
}

void RequestWorkers::stop() {
    std::vector<std::shared_ptr<AgentTable>> exchanging;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->stopping = true;
        // A finish callback still waiting on the dispatcher is dropped by the stop: its request is cancelled
        // as well, so that whoever waits for its end hears of it.
        for (const Worker& worker : m_workers)
            if (worker.job->stage == Job::Stage::Exchanging || worker.job->stage == Job::Stage::Posted)
                exchanging.push_back(worker.job->request);
    }
    m_core->changed.notify_all();
    for (const std::shared_ptr<AgentTable>& request : exchanging)
        request->cancel();
    exchanging.clear();

    auto allEnded = [this] {
        return std::all_of(m_workers.begin(), m_workers.end(),
                           [](const Worker& worker) { return worker.job->stage == Job::Stage::Ended; });
    };
    std::unique_lock lock(m_core->mutex);
    while (!allEnded()) {
        // A worker may be blocked on this thread (a message box it shows); let it go on.
        lock.unlock();
        m_core->dispatcher.runPosted();
        lock.lock();
        m_core->changed.wait_for(lock, kServeInterval, allEnded);
    }
    std::list<Worker> ended = std::move(m_workers);
    m_workers.clear();
    lock.unlock();
    ended.clear(); // joins
}

void RequestWorkers::reapEnded() {
    std::list<Worker> ended;
    {
        std::lock_guard lock(m_core->mutex);
        for (auto worker = m_workers.begin(); worker != m_workers.end();) {
            auto next = std::next(worker);
            if (worker->job->stage == Job::Stage::Ended)
                ended.splice(ended.end(), m_workers, worker);
            worker = next;
        }
    }
    ended.clear(); // joins
}

} // namespace tessix

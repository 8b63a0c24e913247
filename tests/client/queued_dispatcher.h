#pragma once

#include "client/dispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tessix {

// Keeps what workers hand over until the test thread runs it, as a GUI thread's event queue does; the test
// thread is the dispatcher's thread.
class QueuedDispatcher : public Dispatcher {
public:
    void post(std::function<void()> task) override {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        ++m_posted;
        m_changed.notify_all();
    }
    void runPosted() override {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (const auto& task : tasks)
            task();
    }
    // Waits until `count` tasks have been handed over in all.
    bool waitForPosted(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_posted >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    size_t m_posted = 0;
};

} // namespace tessix

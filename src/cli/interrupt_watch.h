#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <signal.h>
#include <thread>

namespace tessix {

// While it lives, Ctrl+C (SIGINT) cancels the running command instead of ending the program: the cancel
// action the command set runs on a thread of the watch (a signal handler may do nearly nothing itself). A
// second Ctrl+C ends the program at once.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The action that cancels what the command runs now; an interrupt that came first runs it at once.
    void setCancel(std::function<void()> action);
    void clearCancel();
    bool interrupted() const;

private:
    void watch(std::stop_token stop);
    void cancelOnce(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::function<void()> m_cancel;
    bool m_cancelled = false;
    struct sigaction m_previous {};
    std::jthread m_thread;
};

} // namespace tessix

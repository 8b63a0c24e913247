/*
 * A SIGINT handler that only counts interrupts works with a thread that checks the count every 50
 * ms and runs the cancel set by setCancel, once per setCancel. The destructor stops the thread,
 * then restores the previous handler.
 */
#include "cli/interrupt_watch.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace tessix {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

std::atomic<int> g_interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in a signal handler");

void onInterrupt(int) {
    // fetch_add returns the count before this signal, so the first Ctrl+C only counts and the
    // second exits.
    if (g_interrupts.fetch_add(1) > 0)
        _exit(130); // the user asked twice: no more waiting for the cancel
}

} // namespace

InterruptWatch::InterruptWatch() {
    g_interrupts = 0;
    struct sigaction action {};
    action.sa_handler = &onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_previous);
    m_thread = std::jthread([this](std::stop_token stop) { watch(stop); });
}

InterruptWatch::~InterruptWatch() {
    m_thread.request_stop();
    m_thread.join();
    sigaction(SIGINT, &m_previous, nullptr);
}

void InterruptWatch::setCancel(std::function<void()> action) {
    std::unique_lock lock(m_mutex);
    m_cancel = std::move(action);
    m_cancelled = false;
    // When an interrupt came before setCancel, the action runs at once on the calling thread.
    if (interrupted())
        cancelOnce(lock);
}

void InterruptWatch::clearCancel() {
    std::lock_guard lock(m_mutex);
    m_cancel = nullptr;
}

bool InterruptWatch::interrupted() const {
    return g_interrupts > 0;
}

void InterruptWatch::watch(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    // The predicate never holds, so each pass ends on the 50 ms timeout or a stop request; the
    // stop is checked first.
    while (!m_wake.wait_for(lock, stop, kPollInterval, [] { return false; })) {
        if (stop.stop_requested())
            return;
        if (interrupted())
            cancelOnce(lock);
    }
}

void InterruptWatch::cancelOnce(std::unique_lock<std::mutex>& lock) {
    if (m_cancelled || !m_cancel)
        return;
    m_cancelled = true;
    // A copy runs with the lock released, so the action may call setCancel or clearCancel without
    // deadlock and cannot be destroyed mid-call.
    std::function<void()> cancel = m_cancel;
    lock.unlock();
    cancel();
    lock.lock();
}

} // namespace tessix

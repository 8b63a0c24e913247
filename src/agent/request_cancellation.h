#pragma once

#include <functional>
#include <list>
#include <mutex>

namespace tessix {

// Tells the work of one request that it should stop: the caller closed its connection, or the agent is
// stopping. Safe to use from any thread.
class RequestCancellation {
public:
    using Action = std::function<void()>;

    // Keeps an action subscribed until it is destroyed; once the destructor returns, the action is not
    // running and never runs again.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();

    private:
        friend class RequestCancellation;
        Subscription(RequestCancellation* owner, std::list<Action>::iterator position);
        void release();

        RequestCancellation* m_owner = nullptr;
        std::list<Action>::iterator m_position;
    };

    RequestCancellation() = default;
    RequestCancellation(const RequestCancellation&) = delete;
    RequestCancellation& operator=(const RequestCancellation&) = delete;

    // Marks the request cancelled and runs every subscribed action once, on the calling thread.
    void cancel();
    bool cancelled() const;
    // Runs `action` on cancel (at once when already cancelled). Actions must be quick and must not
    // subscribe or cancel themselves.
    [[nodiscard]] Subscription onCancel(Action action);

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::list<Action> m_actions;
};

} // namespace tessix

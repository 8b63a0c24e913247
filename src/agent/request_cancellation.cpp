/*
 * Lets a request's work register callbacks for its cancellation. onCancel appends an action to a
 * list and returns a Subscription holding that list position, and releasing the Subscription
 * erases the entry. One mutex guards both the flag and the list, and cancel runs the actions while
 * holding it.
 */
#include "agent/request_cancellation.h"

#include <utility>

namespace tessix {

RequestCancellation::Subscription::Subscription(RequestCancellation* owner,
                                                std::list<Action>::iterator position)
    : m_owner(owner), m_position(position) {}

RequestCancellation::Subscription::Subscription(Subscription&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)), m_position(other.m_position) {}

RequestCancellation::Subscription& RequestCancellation::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // This object's own subscription is dropped before it takes over the other's.
        release();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_position = other.m_position;
    }
    return *this;
}

RequestCancellation::Subscription::~Subscription() {
    release();
}

void RequestCancellation::Subscription::release() {
    if (!m_owner)
        return;
    // The owner's lock is held while actions run, so erasing waits for a running action to finish.
    std::lock_guard lock(m_owner->m_mutex);
    m_owner->m_actions.erase(m_position);
    m_owner = nullptr;
}

void RequestCancellation::cancel() {
    std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return;
    m_cancelled = true;
    for (const Action& action : m_actions)
        action();
}

bool RequestCancellation::cancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

RequestCancellation::Subscription RequestCancellation::onCancel(Action action) {
    std::lock_guard lock(m_mutex);
    // Subscribing after cancel runs the action at once and still stores it. A later cancel returns
    // early, so the action runs only once.
    if (m_cancelled)
        action();
    auto position = m_actions.insert(m_actions.end(), std::move(action));
    return Subscription(this, position);
}

} // namespace tessix

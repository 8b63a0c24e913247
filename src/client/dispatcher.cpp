/*
 * Keeps the process-wide finish dispatcher as an atomic pointer, which starts at a static inline
 * dispatcher.
 */
#include "client/dispatcher.h"

#include <atomic>

namespace tessix {

namespace {

InlineDispatcher& inlineDispatcher() {
    static InlineDispatcher dispatcher;
    return dispatcher;
}

std::atomic<Dispatcher*>& currentDispatcher() {
    static std::atomic<Dispatcher*> dispatcher{&inlineDispatcher()};
    return dispatcher;
}

} // namespace

void setFinishDispatcher(Dispatcher& dispatcher) {
    // Only the pointer is stored, so the dispatcher must outlive every use through
    // finishDispatcher.
    currentDispatcher() = &dispatcher;
}

Dispatcher& finishDispatcher() {
    return *currentDispatcher().load();
}

} // namespace tessix

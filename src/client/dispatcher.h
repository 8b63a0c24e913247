#pragma once

#include <functional>

namespace tessix {

// Where request workers hand their finish callbacks: the desktop runs them on its GUI thread, the command
// line and the tests on the worker itself. A dispatcher outlives the workers that use it.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    // Hands the task to the dispatcher's thread, where it runs later (or at once, when that thread is this
    // one). Called from any thread.
    virtual void post(std::function<void()> task) = 0;
    // Runs, on the dispatcher's thread, what workers have handed to it so far and are blocked on; called
    // while that thread waits for workers to end, so that a worker waiting for it can go on.
    virtual void runPosted() {}
};

// Runs every task at once on the calling thread.
class InlineDispatcher : public Dispatcher {
public:
    void post(std::function<void()> task) override { task(); }
};

} // namespace tessix

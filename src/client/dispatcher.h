#pragma once

#include <functional>

namespace tessix {

// Where a request worker runs its finish callback: the desktop runs it on its GUI thread, the command line
// and the tests on the worker itself.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    // Runs the task on the dispatcher's thread and returns once it has run.
    virtual void runAndWait(const std::function<void()>& task) = 0;
};

// Runs every task at once on the calling thread.
class InlineDispatcher : public Dispatcher {
public:
    void runAndWait(const std::function<void()>& task) override { task(); }
};

// Makes every later worker hand its finish callback to this dispatcher, which must outlive them.
void setFinishDispatcher(Dispatcher& dispatcher);

// The dispatcher of finish callbacks; an InlineDispatcher until the program sets another.
Dispatcher& finishDispatcher();

} // namespace tessix

#pragma once

#include "client/dispatcher.h"
#include "client/request_workers.h"

#include <QObject>
#include <QPointer>

namespace tessix {

// Runs request workers' finish callbacks on the GUI thread (the thread of the context object).
class GuiDispatcher : public Dispatcher {
public:
    // `context` lives on the GUI thread (the application object) and outlives the dispatcher.
    explicit GuiDispatcher(QObject* context);

    void post(std::function<void()> task) override;
    // Runs the calls that other threads are blocked on (see runOnGuiThread) and the callbacks posted.
    void runPosted() override;

private:
    QObject* m_context;
};

// Runs the task on the GUI thread (the application object's) and returns once it has run (at once when
// called there).
void runOnGuiThread(const std::function<void()>& task);

// A finish callback that runs only while `receiver`, an object of the GUI thread, lives.
template <class Callback> RequestFinish boundTo(QObject* receiver, Callback callback) {
    return [receiver = QPointer<QObject>(receiver),
            callback = std::move(callback)](AgentTable& request, const RequestOutcome& outcome) {
        if (receiver)
            callback(request, outcome);
    };
}

} // namespace tessix

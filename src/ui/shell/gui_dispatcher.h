#pragma once

#include "client/dispatcher.h"

#include <QObject>
#include <QPointer>
#include <mutex>

namespace tessix {

// Runs request workers' finish callbacks on the GUI thread while the worker waits. Once the GUI is gone
// (the context object was destroyed) a callback is dropped instead of run.
class GuiDispatcher : public Dispatcher {
public:
    // `context` lives on the GUI thread (the application object).
    explicit GuiDispatcher(QObject* context);

    void runAndWait(const std::function<void()>& task) override;

private:
    std::mutex m_mutex;
    QPointer<QObject> m_context;
};

// Runs the task on the GUI thread and returns once it has run (at once when called there).
void runOnGuiThread(const std::function<void()>& task);

} // namespace tessix

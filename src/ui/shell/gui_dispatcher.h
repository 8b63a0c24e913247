#pragma once

#include "client/dispatcher.h"

#include <QObject>
#include <atomic>
#include <memory>

namespace tessix {

// Runs request workers' finish callbacks on the GUI thread while the worker waits. Once the GUI is gone
// (the context object was destroyed) a callback is dropped instead of run.
class GuiDispatcher : public Dispatcher {
public:
    // `context` lives on the GUI thread (the application object).
    explicit GuiDispatcher(QObject* context);

    void runAndWait(const std::function<void()>& task) override;

private:
    QObject* m_context;
    // Cleared on the GUI thread when the context is destroyed; workers read it.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

// Runs the task on the GUI thread and returns once it has run (at once when called there).
void runOnGuiThread(const std::function<void()>& task);

} // namespace tessix

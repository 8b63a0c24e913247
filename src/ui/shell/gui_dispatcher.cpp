/*
 * Moves work onto the GUI thread. `post` queues a task on the context object's thread without
 * waiting. `runOnGuiThread` blocks the caller until the application object's thread has run the
 * task. `runPosted` delivers queued calls at once instead of waiting for the event loop.
 */
#include "ui/shell/gui_dispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tessix {

GuiDispatcher::GuiDispatcher(QObject* context) : m_context(context) {}

void GuiDispatcher::post(std::function<void()> task) {
    // Already on the context's thread, the task runs inline rather than being queued.
    if (QThread::currentThread() == m_context->thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
}

void GuiDispatcher::runPosted() {
    QCoreApplication::sendPostedEvents(m_context, QEvent::MetaCall);
    if (QCoreApplication* application = QCoreApplication::instance(); application && application != m_context)
        QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
}

void runOnGuiThread(const std::function<void()>& task) {
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no thread to hand over to, so the task runs on the
    // caller's thread.
    if (!application || QThread::currentThread() == application->thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(application, task, Qt::BlockingQueuedConnection);
}

} // namespace tessix

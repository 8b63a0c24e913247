#include "ui/shell/gui_dispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tessix {

GuiDispatcher::GuiDispatcher(QObject* context) : m_context(context) {}

void GuiDispatcher::runAndWait(const std::function<void()>& task) {
    QObject* context = nullptr;
    {
        std::lock_guard lock(m_mutex);
        context = m_context.data();
    }
    if (!context)
        return;
    if (QThread::currentThread() == context->thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(context, task, Qt::BlockingQueuedConnection);
}

void runOnGuiThread(const std::function<void()>& task) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(application, task, Qt::BlockingQueuedConnection);
}

} // namespace tessix

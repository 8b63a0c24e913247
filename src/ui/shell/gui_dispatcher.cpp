#include "ui/shell/gui_dispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tessix {

GuiDispatcher::GuiDispatcher(QObject* context) : m_context(context) {
    QObject::connect(context, &QObject::destroyed, [alive = m_alive] { *alive = false; });
}

void GuiDispatcher::runAndWait(const std::function<void()>& task) {
    if (!*m_alive)
        return;
    if (QThread::currentThread() == m_context->thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(m_context, task, Qt::BlockingQueuedConnection);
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

#pragma once

#include "client/request_workers.h"
#include "ui/shell/gui_dispatcher.h"

#include <QApplication>

namespace tessix {

// The desktop program's application object. It owns the dispatcher of finish callbacks and the request
// workers, which it stops (cancelling and joining what still runs) before the application goes.
class DesktopApplication : public QApplication {
public:
    DesktopApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    RequestWorkers& requestWorkers() { return m_workers; }

private:
    GuiDispatcher m_dispatcher{this};
    RequestWorkers m_workers{m_dispatcher}; // destroyed first: stops while the dispatcher and Qt still work
};

} // namespace tessix

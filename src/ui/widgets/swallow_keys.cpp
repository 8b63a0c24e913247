/*
 * Key presses are consumed here, while every other event reaches the watched object.
 */
#include "ui/widgets/swallow_keys.h"

#include <QEvent>

namespace tessix {

bool SwallowKeys::eventFilter(QObject*, QEvent* event) {
    return event->type() == QEvent::KeyPress;
}

} // namespace tessix

#pragma once

#include <QObject>

namespace tessix {

// An event filter that drops every key press: a box so filtered is used with the mouse alone.
class SwallowKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tessix

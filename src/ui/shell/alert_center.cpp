/*
 * Shows each alert as a frameless tool-tip label placed by slot in the primary screen's work area,
 * or appends it as a line to a pending-alerts log while a full-screen window of this program is
 * active. A popup stays fully opaque for a fixed time, then a timer owned by the popup lowers its
 * opacity step by step until it closes. Slots are taken from and returned to m_slots,
 * alertPopupRect places each popup by its slot, and m_visible counts the popups standing.
 */
#include "ui/shell/alert_center.h"

#include "util/date_time.h"
#include "util/error.h"
#include "util/text_file.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace tessix {

namespace {

constexpr int kShowMilliseconds = 3000;
constexpr int kFadeStepMilliseconds = 10;
// From 255 in steps of 3 the fade takes 85 ticks of 10 ms, so about 850 ms after the 3000 ms hold.
constexpr int kFadeStep = 3; // of 255
constexpr int kPopupHeight = 26;

ScreenRect toScreenRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

} // namespace

AlertCenter::AlertCenter(QObject* parent) : QObject(parent) {}

bool AlertCenter::fullScreenWindowInFront() const {
    // Other programs' windows cannot be seen from here, so only a full-screen window of this program counts.
    QWidget* front = QApplication::activeWindow();
    return front && front->isFullScreen();
}

void AlertCenter::showAlert(const QString& text) {
    // Emitted before the choice, so listeners hear of both shown and logged alerts.
    emit alerted(text);
    if (fullScreenWindowInFront()) {
        try {
            // Only Error is caught; the alert still counts as emitted when the log line cannot be
            // written.
            appendLineToLog(m_settingsFolder / kPendingAlertsFileName,
                            pendingAlertLine(nowLocal(), text.toStdString()));
        } catch (const Error&) {
            // An alert is a passing notice; one that cannot be kept is not worth an error box.
        }
        return;
    }
    auto* popup = new QLabel(text);
    popup->setObjectName("alertPopup");
    popup->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    // close() at the end of the fade then deletes the label, and with it the timer parented to it.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAlignment(Qt::AlignCenter);
    popup->setAutoFillBackground(true);
    popup->setBackgroundRole(QPalette::ToolTipBase);
    popup->setForegroundRole(QPalette::ToolTipText);
    popup->setFrameShape(QFrame::Box);
    QScreen* screen = QApplication::primaryScreen();
    const int slot = m_slots.take();
    // A fixed 1280 by 800 area is used when there is no primary screen; the width follows the
    // text's pixel advance.
    const ScreenRect rect =
        alertPopupRect(toScreenRect(screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800)),
                       popup->fontMetrics().horizontalAdvance(text), kPopupHeight, slot);
    popup->setGeometry(rect.left, rect.top, rect.width, rect.height);
    popup->show();
    ++m_visible;
    auto* fade = new QTimer(popup);
    fade->setInterval(kFadeStepMilliseconds);
    // The connection's context is the popup, so it ends with the popup; opacity is a mutable copy
    // per popup that starts at full.
    connect(fade, &QTimer::timeout, popup, [this, popup, fade, slot, opacity = 255]() mutable {
        opacity -= kFadeStep;
        if (opacity > 0) {
            popup->setWindowOpacity(opacity / 255.0);
            return;
        }
        fade->stop();
        // The slot and the count are given back before close, which deletes the popup.
        m_slots.release(slot);
        --m_visible;
        popup->close();
    });
    // The fade timer is the receiver, so the delayed start is dropped if the popup is gone before
    // the hold ends.
    QTimer::singleShot(kShowMilliseconds, fade, qOverload<>(&QTimer::start));
}

} // namespace tessix

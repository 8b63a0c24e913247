/*
 * Implements a frame that works as a small window inside its parent: a highlighted caption bar
 * with a close button, and a body layout for controls. The panel filters the caption bar's mouse
 * events to drag itself, clamped to the parent's area. It starts hidden, and showPanelCentered
 * places and raises it.
 */
#include "ui/widgets/caption_panel.h"

#include "ui/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessix {

CaptionPanel::CaptionPanel(const QString& objectName, const QString& caption, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    m_captionBar = new QWidget(this);
    m_captionBar->setObjectName(objectName + "Caption");
    m_captionBar->setAutoFillBackground(true);
    m_captionBar->setBackgroundRole(QPalette::Highlight);
    m_captionBar->setForegroundRole(QPalette::HighlightedText);
    m_captionBar->setCursor(Qt::SizeAllCursor);
    // The panel watches the bar's events itself; eventFilter turns them into drags of the whole
    // panel.
    m_captionBar->installEventFilter(this);
    auto* bar = new QHBoxLayout(m_captionBar);
    bar->setContentsMargins(8, 2, 2, 2);
    m_caption = new QLabel(caption, m_captionBar);
    m_caption->setForegroundRole(QPalette::HighlightedText);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    auto* close = new QToolButton(m_captionBar);
    close->setObjectName(objectName + "Close");
    close->setIcon(themeIcon("window-close", QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close"));
    bar->addWidget(m_caption, 1);
    bar->addWidget(close);
    // An empty caption hides the bar, which removes both dragging and the close button.
    m_captionBar->setVisible(!caption.isEmpty());
    outer->addWidget(m_captionBar);

    auto* body = new QWidget(this);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(body, 1);

    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // A new panel stays hidden until it is shown, for example through showPanelCentered.
    hide();
}

QString CaptionPanel::caption() const {
    return m_caption->text();
}

bool CaptionPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse events are read as such: the caption bar also gets child, paint and other events here.
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (watched != m_captionBar || !mouse)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // The offset between the cursor and the panel's position is kept, so the panel moves
            // with the point where it was grabbed instead of jumping to the cursor.
            m_dragOffset = mouse->globalPosition().toPoint() - pos();
            raise();
        }
        // Presses of every button are consumed, not only the left one.
        return true;
    case QEvent::MouseMove:
        if (m_dragging && parentWidget()) {
            QPoint wanted = mouse->globalPosition().toPoint() - m_dragOffset;
            // Keep the caption reachable: the panel never leaves its parent entirely.
            QRect area = parentWidget()->rect();
            // Example: with a parent 400 wide and a panel 200 wide, x stays between -160 and 359
            // (right() is 399), so at least 40 pixels of the panel remain inside.
            wanted.setX(std::clamp(wanted.x(), area.left() - width() + 40, area.right() - 40));
            // Vertically the panel's top stays between the parent's top and the point where the
            // caption bar still fits above the bottom.
            wanted.setY(std::clamp(wanted.y(), area.top(), area.bottom() - m_captionBar->height()));
            move(wanted);
        }
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

// Example: a 200x100 panel in a 600x400 parent with no offsets goes to (200,150); a panel without
// a parent keeps its position and is only shown and raised.
void showPanelCentered(QWidget* panel, int horizontalOffset, int verticalOffset) {
    QWidget* parent = panel->parentWidget();
    if (parent)
        panel->move((parent->width() - panel->width()) / 2 + horizontalOffset,
                    (parent->height() - panel->height()) / 2 + verticalOffset);
    panel->show();
    panel->raise();
}

} // namespace tessix

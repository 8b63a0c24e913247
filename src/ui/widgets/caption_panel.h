#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tessix {

// A small movable window inside its parent widget: a caption bar (absent for an empty caption) that drags
// the panel, a close button that hides it, and a body for the panel's controls.
class CaptionPanel : public QFrame {
    Q_OBJECT
public:
    CaptionPanel(const QString& objectName, const QString& caption, QWidget* parent);

    // The layout the panel's controls go into.
    QVBoxLayout* bodyLayout() const { return m_body; }
    QString caption() const;

signals:
    // The close button was pressed (the panel is already hidden).
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_captionBar = nullptr;
    QLabel* m_caption = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// Shows the panel centred in its parent (shifted by the offsets) and in front of its siblings.
void showPanelCentered(QWidget* panel, int horizontalOffset = 0, int verticalOffset = 0);

} // namespace tessix

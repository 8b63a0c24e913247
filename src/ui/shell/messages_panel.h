#pragma once

#include "ui/widgets/caption_panel.h"

class QPlainTextEdit;

namespace tessix {

// The "Messages" panel: a log with the newest message on top and a "clear" button.
class MessagesPanel : public CaptionPanel {
    Q_OBJECT
public:
    explicit MessagesPanel(QWidget* parent);

    // Puts the text in front of the earlier messages.
    void addMessage(const QString& text);
    QString text() const;

private:
    QPlainTextEdit* m_messages;
};

} // namespace tessix

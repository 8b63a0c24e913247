#pragma once

#include "ui/widgets/caption_panel.h"

class QPlainTextEdit;

namespace tessix {

// The "Program shortcuts" panel: the help text the window gives it, and "Close".
class ShortcutsPanel : public CaptionPanel {
    Q_OBJECT
public:
    explicit ShortcutsPanel(QWidget* parent);

    void setHelpText(const QString& text);
    // The help text, one entry per line.
    QString helpText() const;

private:
    QPlainTextEdit* m_text = nullptr;
};

} // namespace tessix

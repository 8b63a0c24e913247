#pragma once

#include "ui/widgets/caption_panel.h"

namespace tessix {

// The "Program shortcuts" panel: the fixed help text and "Close".
class ShortcutsPanel : public CaptionPanel {
    Q_OBJECT
public:
    explicit ShortcutsPanel(QWidget* parent);

    // The help text, one entry per line.
    static QString helpText();
};

} // namespace tessix

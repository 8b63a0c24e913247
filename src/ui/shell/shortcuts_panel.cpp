#include "ui/shell/shortcuts_panel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessix {

ShortcutsPanel::ShortcutsPanel(QWidget* parent)
    : CaptionPanel("panelProgramShortcuts", tr("Program shortcuts"), parent) {
    auto* text = new QPlainTextEdit(helpText(), this);
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* close = new QPushButton(tr("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    bodyLayout()->addWidget(text, 1);
    bodyLayout()->addLayout(buttons);
    resize(420, 360);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

QString ShortcutsPanel::helpText() {
    // Each line is "keys - what they do", the keys separated by " / "; a workspace adds its keys here when
    // it is built, so the list never names a key that does nothing.
    return QStringList{"----- Global shortcuts -----",
                       "Ctrl-L - Project manager",
                       "Ctrl-N - Spawn new session",
                       "",
                       "----- Within program -----",
                       "Ctrl-Q - DB view",
                       "Ctrl-W - HTML view",
                       "F5 - Execute selected query text (Ctrl-Enter in the editor)",
                       "Ctrl-Tab - Focus SQL view",
                       "Alt-Left / Alt-Right - Previous or next query page",
                       "Ctrl-Shift-F - Search the query pages",
                       "Ctrl-Del - Delete the query page",
                       "Ctrl-F / F3 / Shift-F3 - Find, find next, find previous",
                       "Ctrl-R - Replace",
                       "Escape - Close the open panel",
                       "",
                       "----- Program specific shortcuts -----",
                       "Ctrl-Up / Ctrl-Down - Editor height"}
        .join('\n');
}

} // namespace tessix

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
    return QStringList{"----- Global shortcuts -----",
                       "Ctrl-L - Project manager",
                       "Ctrl-N - Spawn new session",
                       "",
                       "----- Within program -----",
                       "Ctrl-Q - DB view",
                       "Ctrl-W - HTML view",
                       "Ctrl-D - Type sp/view/table name",
                       "F5 - Exexute selected query text",
                       "F8 - Browse schema",
                       "Ctrl-Tab - Focus SQL view",
                       "Ctrl-S - Save(upload) sp/view",
                       "",
                       "----- Program specific shortcuts -----",
                       "Ctrl-Up/Dn - xxx"}
        .join('\n');
}

} // namespace tessix

/*
 * Shows the shortcuts help in a read-only, unwrapped plain-text box using the system's fixed-width
 * font, so each line keeps its layout. Its Close button only hides the panel.
 */
#include "ui/shell/shortcuts_panel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessix {

ShortcutsPanel::ShortcutsPanel(QWidget* parent)
    : CaptionPanel("panelProgramShortcuts", tr("Program shortcuts"), parent) {
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("memoShortcuts");
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* close = new QPushButton(tr("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    // Stretch factor 1 gives the text box all the spare height.
    bodyLayout()->addWidget(m_text, 1);
    bodyLayout()->addLayout(buttons);
    resize(580, 600);
    // Hiding keeps the panel and its text for the next showing.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void ShortcutsPanel::setHelpText(const QString& text) {
    m_text->setPlainText(text);
}

QString ShortcutsPanel::helpText() const {
    return m_text->toPlainText();
}

} // namespace tessix

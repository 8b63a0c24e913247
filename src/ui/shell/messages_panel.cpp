/*
 * Shows a read-only, unwrapped message log inside a captioned panel, with the newest message first
 * and a "clear" button that empties the log.
 */
#include "ui/shell/messages_panel.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tessix {

MessagesPanel::MessagesPanel(QWidget* parent) : CaptionPanel("panelMessages", tr("Messages"), parent) {
    m_messages = new QPlainTextEdit(this);
    m_messages->setObjectName("edMessages");
    m_messages->setReadOnly(true);
    m_messages->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* clear = new QPushButton(tr("clear"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear);
    bodyLayout()->addWidget(m_messages, 1);
    bodyLayout()->addLayout(buttons);
    resize(480, 260);
    connect(clear, &QPushButton::clicked, m_messages, &QPlainTextEdit::clear);
}

void MessagesPanel::addMessage(const QString& text) {
    QTextCursor cursor(m_messages->document());
    cursor.movePosition(QTextCursor::Start);
    // Each message is inserted at the start. It gets a newline only when earlier text exists, so
    // there is no trailing newline: adding "b" and then "a" gives "a\nb".
    cursor.insertText(m_messages->document()->isEmpty() ? text : text + "\n");
    // Moving the view's cursor to the start keeps the newest message in sight.
    m_messages->moveCursor(QTextCursor::Start);
}

QString MessagesPanel::text() const {
    return m_messages->toPlainText();
}

} // namespace tessix

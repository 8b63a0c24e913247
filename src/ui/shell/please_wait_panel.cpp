/*
 * Builds a caption panel with a wrapped message, a hidden progress bar, a row with a percent label
 * and a byte label, and a right-aligned Cancel button whose click is re-emitted as cancelClicked.
 * setState shows or hides the panel. While the panel is up, setProgress feeds the labels and the
 * bar. Hiding resets them, so the next showing starts blank.
 */
#include "ui/shell/please_wait_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessix {

PleaseWaitPanel::PleaseWaitPanel(const QString& objectName, const QString& caption, const QString& message,
                                 QWidget* parent)
    : CaptionPanel(objectName, caption, parent) {
    m_message = new QLabel(message, this);
    m_message->setObjectName(objectName + "Label");
    m_message->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    // Stays hidden until setProgress gets a positive total, so a transfer of unknown size shows
    // only its byte count.
    m_progress->hide();
    m_percent = new QLabel(this);
    m_bytes = new QLabel(this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(objectName + "Cancel");
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(m_percent);
    numbers->addStretch(1);
    numbers->addWidget(m_bytes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    bodyLayout()->addWidget(m_message);
    bodyLayout()->addWidget(m_progress);
    bodyLayout()->addLayout(numbers);
    bodyLayout()->addLayout(buttons);
    // Without a caption the panel is 30 pixels shorter: 120 instead of 150.
    resize(360, caption.isEmpty() ? 120 : 150);
    connect(m_cancel, &QPushButton::clicked, this, &PleaseWaitPanel::cancelClicked);
}

void PleaseWaitPanel::setState(int state, const QString& message) {
    if (state == 1) {
        if (!message.isEmpty())
            m_message->setText(message);
        showPanelCentered(this);
    } else {
        m_percent->clear();
        m_bytes->clear();
        m_progress->reset();
        m_progress->hide();
        hide();
    }
    // repaint paints the parent at once rather than queueing an update, so the change is seen even
    // if the event loop does not run before the caller's next step.
    if (parentWidget())
        parentWidget()->repaint();
}

void PleaseWaitPanel::setProgress(qint64 done, qint64 total) {
    // Set before the total check, so the byte count shows even when the total is unknown.
    m_bytes->setText(QLocale::c().formattedDataSize(done));
    if (total <= 0)
        return;
    // Example: 512 of 2048 bytes gives 51200 / 2048 = 25. Integer division rounds down, so 2047 of
    // 2048 still shows 99.
    const int percent = int(done * 100 / total);
    m_progress->show();
    m_progress->setRange(0, 100);
    m_progress->setValue(percent);
    m_percent->setText(QString::number(percent) + " %");
}

QString PleaseWaitPanel::message() const {
    return m_message->text();
}

} // namespace tessix

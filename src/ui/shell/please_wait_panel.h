#pragma once

#include "ui/widgets/caption_panel.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessix {

// A please-wait panel: a message, a progress bar with percent and byte labels, and "Cancel".
class PleaseWaitPanel : public CaptionPanel {
    Q_OBJECT
public:
    PleaseWaitPanel(const QString& objectName, const QString& caption, const QString& message,
                    QWidget* parent);

    // State 1 shows the panel centred and in front, with the message when it is not empty; any other state
    // clears the labels, resets and hides the progress bar and hides the panel. Painted at once either way.
    void setState(int state, const QString& message);

    // Shows the progress of a transfer (bytes done of a total; a total of 0 shows the bytes alone).
    void setProgress(qint64 done, qint64 total);

    QString message() const;
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void cancelClicked();

private:
    QLabel* m_message;
    QProgressBar* m_progress;
    QLabel* m_percent;
    QLabel* m_bytes;
    QPushButton* m_cancel;
};

} // namespace tessix

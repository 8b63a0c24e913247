#pragma once

#include "ui/widgets/caption_panel.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tessix {

// "Database Backup Status": the state of the run being followed, its progress lines (the newest on top) and
// the button whose caption tells what it does ("Cancel", "Cancelling...", "Close"); below, the notification
// memos "Processed (max) values", "Progress status" and "Messages".
class BackupStatusPanel : public CaptionPanel {
    Q_OBJECT
public:
    explicit BackupStatusPanel(QWidget* parent);

    void setStatus(const QString& text);
    QString status() const;
    // Puts a line on top of the list.
    void addLineOnTop(const QString& line);
    void clearLines();
    QStringList lines() const;
    void setButtonCaption(const QString& caption);
    QString buttonCaption() const;

    QPlainTextEdit* processedValues() const { return m_processedValues; }
    QPlainTextEdit* progressStatus() const { return m_progressStatus; }
    QPlainTextEdit* messages() const { return m_messages; }
    QPushButton* button() const { return m_button; }

signals:
    // The button was pressed with its caption.
    void buttonPressed(const QString& caption);

private:
    QLabel* m_status;
    QListWidget* m_lines;
    QPushButton* m_button;
    QPlainTextEdit* m_processedValues;
    QPlainTextEdit* m_progressStatus;
    QPlainTextEdit* m_messages;
};

} // namespace tessix

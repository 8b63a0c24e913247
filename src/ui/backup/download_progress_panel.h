#pragma once

#include "ui/widgets/caption_panel.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tessix {

struct DownloadCounters;

// The main window's panel that follows a download of backup volumes: totals, the volume under way, the
// chunk, file and total ratios with their bars, a status line, "Cancel", "Close" and
// "AutoCloseBackupProgress".
class DownloadProgressPanel : public CaptionPanel {
    Q_OBJECT
public:
    explicit DownloadProgressPanel(QWidget* parent);

    // A download starts: the panel is shown with the status "Downloading backups...", "Cancel" shown and
    // "Close" disabled.
    void start(const DownloadCounters& counters);
    // Shows the counters.
    void showCounters(const DownloadCounters& counters);
    // The current volume's name and size.
    void showFile(const QString& name, const DownloadCounters& counters);
    // The download ended with `status`: "Cancel" hidden, "Close" enabled, the detail labels hidden; the
    // panel hides itself when "AutoCloseBackupProgress" is checked and the all-files bar is full.
    void finish(const QString& status);

    QString status() const;
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    QCheckBox* autoClose() const { return m_autoClose; }

signals:
    void cancelClicked();

private:
    QLabel* m_totals;
    QLabel* m_fileOf;
    QLabel* m_fileName;
    QLabel* m_fileSize;
    QLabel* m_fileBytes;
    QLabel* m_filePercent;
    QLabel* m_chunkBytes;
    QLabel* m_chunkPercent;
    QLabel* m_totalBytes;
    QLabel* m_totalPercent;
    QLabel* m_status;
    QProgressBar* m_chunkBar;
    QProgressBar* m_fileBar;
    QProgressBar* m_totalBar;
    QPushButton* m_cancel;
    QPushButton* m_close;
    QCheckBox* m_autoClose;
    QWidget* m_details;
};

} // namespace tessix

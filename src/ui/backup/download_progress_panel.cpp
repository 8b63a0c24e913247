/*
 * Shows the progress of a backup download in a captioned panel. start resets the panel and shows
 * it. showCounters and showFile fill the labels from downloadPanelTexts and set the three bars
 * from progressValue of each ratio in DownloadCounters. finish switches the buttons to their
 * closing state and may hide the panel. "Cancel" is passed on as cancelClicked, while "Close" only
 * hides the panel.
 */
#include "ui/backup/download_progress_panel.h"

#include "backup/download_progress.h"
#include "ui/compare/named_controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Every bar spans 0 to 100 with its own text hidden; the numbers are shown in the labels beside
// it.
QProgressBar* namedBar(const QString& objectName, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    return bar;
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

DownloadProgressPanel::DownloadProgressPanel(QWidget* parent)
    : CaptionPanel("panelDownloadBackups", tr("Download backup files"), parent) {
    m_totals = namedLabel("lbDownloadTotals", this);
    m_status = namedLabel("lbDownloadStatus", this);
    // m_details holds the file line and the chunk and file rows, so finish can hide them all at
    // once while the totals row stays visible.
    m_details = new QWidget(this);
    auto* grid = new QGridLayout(m_details);
    grid->setContentsMargins(0, 0, 0, 0);
    m_fileOf = namedLabel("lbDownloadFileOf", m_details);
    m_fileName = namedLabel("lbDownloadFileName", m_details);
    m_fileSize = namedLabel("lbDownloadFileSize", m_details);
    m_chunkBytes = namedLabel("lbDownloadChunkBytes", m_details);
    m_chunkPercent = namedLabel("lbDownloadChunkPercent", m_details);
    m_fileBytes = namedLabel("lbDownloadFileBytes", m_details);
    m_filePercent = namedLabel("lbDownloadFilePercent", m_details);
    m_totalBytes = namedLabel("lbDownloadTotalBytes", m_details);
    m_totalPercent = namedLabel("lbDownloadTotalPercent", m_details);
    m_chunkBar = namedBar("pbDownloadChunk", m_details);
    m_fileBar = namedBar("pbDownloadFile", m_details);
    // The total bar is parented to the panel rather than to m_details, so it stays visible after
    // finish.
    m_totalBar = namedBar("pbDownloadTotal", this);
    auto* file = new QHBoxLayout;
    file->addWidget(m_fileOf);
    file->addWidget(m_fileName, 1);
    file->addWidget(m_fileSize);
    grid->addLayout(file, 0, 0, 1, 3);
    grid->addWidget(m_chunkBar, 1, 0);
    grid->addWidget(m_chunkBytes, 1, 1);
    grid->addWidget(m_chunkPercent, 1, 2);
    grid->addWidget(m_fileBar, 2, 0);
    grid->addWidget(m_fileBytes, 2, 1);
    grid->addWidget(m_filePercent, 2, 2);
    // Column 0, which holds the bars, takes all the spare width.
    grid->setColumnStretch(0, 1);

    auto* total = new QHBoxLayout;
    total->addWidget(m_totalBar, 1);
    total->addWidget(m_totalBytes);
    total->addWidget(m_totalPercent);

    m_cancel = namedButton(tr("Cancel"), "bDownloadCancel", this);
    m_close = namedButton(tr("Close"), "bDownloadClose", this);
    m_autoClose = new QCheckBox(tr("Close when completed"), this);
    m_autoClose->setObjectName("AutoCloseBackupProgress");
    // Auto-close is on by default; finish reads it when the download ends.
    m_autoClose->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_autoClose);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);

    bodyLayout()->addWidget(m_totals);
    bodyLayout()->addWidget(m_details);
    bodyLayout()->addLayout(total);
    bodyLayout()->addWidget(m_status);
    bodyLayout()->addLayout(buttons);
    setMinimumWidth(560);

    connect(m_cancel, &QPushButton::clicked, this, &DownloadProgressPanel::cancelClicked);
    // "Close" only hides the panel and emits no signal of its own.
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
}

void DownloadProgressPanel::start(const DownloadCounters& counters) {
    m_status->setText(tr("Downloading backups..."));
    m_details->show();
    // Clears the previous download's file name and size. "Close" stays disabled until finish.
    m_fileName->clear();
    m_fileSize->clear();
    m_close->setEnabled(false);
    m_cancel->setEnabled(true);
    m_cancel->show();
    showCounters(counters);
    // adjustSize runs first, so the panel is sized for its new texts before it is placed.
    adjustSize();
    showPanelCentered(this);
}

void DownloadProgressPanel::showCounters(const DownloadCounters& counters) {
    const DownloadPanelTexts texts = downloadPanelTexts(counters);
    m_totals->setText(qt(texts.totals));
    m_fileOf->setText(qt(texts.fileOf));
    m_chunkBytes->setText(qt(texts.chunkBytes));
    m_chunkPercent->setText(qt(texts.chunkPercent));
    m_fileBytes->setText(qt(texts.fileBytes));
    m_filePercent->setText(qt(texts.filePercent));
    m_totalBytes->setText(qt(texts.totalBytes));
    m_totalPercent->setText(qt(texts.totalPercent));
    m_chunkBar->setValue(progressValue(counters.chunkRatio()));
    m_fileBar->setValue(progressValue(counters.fileRatio()));
    m_totalBar->setValue(progressValue(counters.totalRatio()));
}

void DownloadProgressPanel::showFile(const QString& name, const DownloadCounters& counters) {
    m_fileName->setText(name);
    // Only showFile sets the size label. showCounters leaves the name and size labels as they are.
    m_fileSize->setText(qt(downloadPanelTexts(counters).fileSize));
    showCounters(counters);
}

void DownloadProgressPanel::finish(const QString& status) {
    m_cancel->hide();
    m_close->setEnabled(true);
    m_status->setText(status);
    m_details->hide();
    // Auto-close requires the total bar at its maximum of 100. A download cancelled at 40 stays
    // open with its status shown and "Close" enabled.
    if (m_autoClose->isChecked() && m_totalBar->value() == m_totalBar->maximum())
        hide();
}

QString DownloadProgressPanel::status() const {
    return m_status->text();
}

} // namespace tessix

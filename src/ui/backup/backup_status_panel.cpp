/*
 * Builds a hidden caption panel that reports one backup run: a status label, a list of progress
 * lines, three read-only memos in tabs and one button. A click on the button is passed on as
 * buttonPressed carrying the button's caption at that moment. The caller can change that caption
 * during the run, so a listener can tell which action was asked for. The setters and getters only
 * read or write these child widgets, and the owner shows the panel itself.
 */
#include "ui/backup/backup_status_panel.h"

#include "ui/compare/named_controls.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessix {

BackupStatusPanel::BackupStatusPanel(QWidget* parent)
    : CaptionPanel("panelActionIncrementalBackup", tr("Database Backup Status"), parent),
      m_status(new QLabel(this)), m_lines(new QListWidget(this)),
      m_button(new QPushButton(tr("Close"), this)) {
    m_status->setObjectName("lbBackupStatus");
    m_lines->setObjectName("lbBackupStatusLines");
    m_button->setObjectName("bBackupStatus");
    auto* notification = new QTabWidget(this);
    notification->setObjectName("panelBackupNotification");
    notification->setToolTip(tr("Database Backup Notification"));
    m_processedValues = readOnlyMemo("edTab1_MaxValues", notification);
    m_progressStatus = readOnlyMemo("edProgressStatus", notification);
    m_messages = readOnlyMemo("edBackupMessages", notification);
    notification->addTab(m_processedValues, tr("Processed (max) values"));
    notification->addTab(m_progressStatus, tr("Progress status"));
    notification->addTab(m_messages, tr("Messages"));
    bodyLayout()->addWidget(m_status);
    // Stretch factors 2 and 1 give the line list twice the spare height of the tabbed memos; the
    // label and button keep their natural height.
    bodyLayout()->addWidget(m_lines, 2);
    bodyLayout()->addWidget(notification, 1);
    bodyLayout()->addWidget(m_button, 0, Qt::AlignRight);
    resize(560, 420);
    // The caption is read when the click happens, so the signal carries whatever setButtonCaption
    // last set, or "Close" if it was never called.
    connect(m_button, &QPushButton::clicked, this, [this] { emit buttonPressed(m_button->text()); });
    // The panel starts hidden.
    hide();
}

void BackupStatusPanel::setStatus(const QString& text) {
    m_status->setText(text);
}

QString BackupStatusPanel::status() const {
    return m_status->text();
}

void BackupStatusPanel::addLineOnTop(const QString& line) {
    // Inserting at row 0 keeps the newest line first, so lines() returns them from newest to
    // oldest.
    m_lines->insertItem(0, line);
}

void BackupStatusPanel::clearLines() {
    m_lines->clear();
}

QStringList BackupStatusPanel::lines() const {
    QStringList shown;
    for (int row = 0; row < m_lines->count(); ++row)
        shown << m_lines->item(row)->text();
    return shown;
}

void BackupStatusPanel::setButtonCaption(const QString& caption) {
    m_button->setText(caption);
}

QString BackupStatusPanel::buttonCaption() const {
    return m_button->text();
}

} // namespace tessix

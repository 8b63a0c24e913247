#include "ui/backup/backup_files_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessix {

struct BackupFilesPage::Parts {};

BackupFilesPage::BackupFilesPage(const PageContext&, QWidget* parent)
    : QWidget(parent), m_parts(std::make_unique<Parts>()) {
    setObjectName("tsBackupFiles");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The backup files are not available in this version yet."), this));
}

BackupFilesPage::~BackupFilesPage() = default;

void BackupFilesPage::refresh() {}
void BackupFilesPage::downloadPending() {}
bool BackupFilesPage::busy() const { return false; }
void BackupFilesPage::cancelDownload() {}
void BackupFilesPage::showNextIncrementalState(const QString&) {}
void BackupFilesPage::activated() {}
void BackupFilesPage::projectOpened(const OpenedProject&) {}
void BackupFilesPage::projectClosed() {}

} // namespace tessix

// The import window's named tasks and its project reactions.

#include "client/agent_table.h"
#include "import/import_tasks.h"
#include "import/import_window_sources.h"
#include "import/tsv_source.h"
#include "project/project_details.h"
#include "project/project_operations.h"
#include "ui/import/import_window.h"
#include "ui/results/result_table_model.h"
#include "ui/shell/widget_property_host.h"
#include "ui/shell/workspace_services.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace tessix {

namespace {

// How long after a change the task box lists the tasks again.
constexpr int kTaskListDelayMs = 200;

} // namespace

void ImportWindow::projectOpened(const ProjectDetails& details) {
    // The old tracker is dropped and the window emptied before the new project's folders are read.
    // The tracker is then rebuilt for the new folder.
    m_tasks.reset();
    resetSourceAndDestination();
    m_destination.reset();
    m_projectFolder = projectFolder(details);
    m_backupFolder = backupFolder(details);
    // The tasks live in the project folder, where the command line's import finds them too.
    m_tasks = std::make_unique<ImportTasks>(*m_controls, m_services.reporter(), m_projectFolder, "");
    // The task box is filled a moment later, not at once, by the same delayed refresh that
    // saveTask and deleteTask use.
    QTimer::singleShot(kTaskListDelayMs, this, [this] { refreshTaskNames(); });
}

void ImportWindow::projectClosed() {
    // A running request is cancelled first, so it does not finish into a window whose project is
    // gone.
    if (m_request)
        m_request->cancel();
    // With m_tasks empty, every task action below returns at once until another project opens.
    m_tasks.reset();
    resetSourceAndDestination();
    m_destination.reset();
    m_projectFolder.clear();
    m_backupFolder.clear();
    m_taskBox->clear();
}

void ImportWindow::useCommandLineFile(const QString& fileName) {
    m_tsvFile->setText(fileName);
    m_commandLineMarker->show();
}

void ImportWindow::resetSourceAndDestination() {
    // The model lets go of the source before the source dataset is reset. The destination object
    // is kept and only its data is emptied.
    m_sourceModel->setSource(nullptr);
    m_source.resetDataSet();
    m_sourceOpen = false;
    if (m_destination)
        m_destination->resetDataSet();
    m_destinationSchema.clear();
    m_mapping.clear();
    m_associations->setRowCount(0);
}

void ImportWindow::refreshTaskNames() {
    if (!m_tasks)
        return;
    // The text typed in the box survives the refill, even when it names no saved task.
    const QString typed = m_taskBox->currentText();
    m_taskBox->clear();
    for (const std::string& name : m_tasks->taskNames())
        m_taskBox->addItem(QString::fromStdString(name));
    m_taskBox->setCurrentText(typed);
}

void ImportWindow::saveTask() {
    if (!m_tasks)
        return;
    if (m_tasks->save(trim(m_taskBox->currentText().toStdString())))
        QTimer::singleShot(kTaskListDelayMs, this, [this] { refreshTaskNames(); });
}

void ImportWindow::openTask() {
    if (!m_tasks)
        return;
    // A TSV file given on the command line is remembered before the reset and put back after the
    // task opens, so it wins over the task's own TSV file.
    const QString commandLineFile = m_commandLineMarker->isVisible() ? m_tsvFile->text() : QString();
    resetSourceAndDestination();
    if (!m_tasks->open(trim(m_taskBox->currentText().toStdString())))
        return;
    if (!commandLineFile.isEmpty())
        useCommandLineFile(commandLineFile);
    m_mapping.setLists(m_controls->lines("lbSourceFields"), m_controls->lines("lbDestinationFields"));
    loadDestinationSchema();
    // The source is loaded only when the TSV field is non-empty after the task and command line
    // have filled it.
    if (!trim(m_tsvFile->text().toStdString()).empty())
        loadSource(
            [this] { loadTsvSource(m_source, tsvFileName(), tsvSourceOptionsOf(*m_controls, true), true); });
    showMapping();
}

void ImportWindow::closeTask() {
    if (!m_tasks)
        return;
    m_tasks->close();
    resetSourceAndDestination();
    showLists();
}

void ImportWindow::deleteTask() {
    const std::string name = trim(m_taskBox->currentText().toStdString());
    // Needs a tracker, a non-empty name and the user's confirmation. A failed remove leaves the
    // window as it was.
    if (!m_tasks || name.empty() || !m_services.questions().confirm(deleteImportTaskQuestion(name)))
        return;
    if (!m_tasks->remove(name))
        return;
    resetSourceAndDestination();
    showLists();
    m_taskBox->setCurrentText({});
    QTimer::singleShot(kTaskListDelayMs, this, [this] { refreshTaskNames(); });
}

} // namespace tessix

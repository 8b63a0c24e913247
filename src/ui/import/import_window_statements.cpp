// The import window's statements: the destination buffer's inserts, updates and changes through the update
// dialog, files of "insert into" commands, and the batch that runs such a file.

#include "client/agent_table.h"
#include "import/destination_copy.h"
#include "import/destination_rules.h"
#include "import/import_log.h"
#include "import/import_tasks.h"
#include "import/import_window_sources.h"
#include "import/insert_into_files.h"
#include "import/sql_names.h"
#include "import/tsv_source.h"
#include "protocol/reply_framing.h"
#include "table/sql_text.h"
#include "ui/import/import_window.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/shell_services.h"
#include "ui/shell/widget_property_host.h"
#include "ui/shell/workspace_services.h"
#include "ui/update/apply_updates_dialog.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBrowser>

namespace tessix {

// Every statement path calls this first and stops when it returns false. It needs both a
// destination schema and a destination buffer. It copies the window's table name, primary key and
// the two identity check boxes into the buffer's edit script, and it installs the progress
// callback that the script calls while it runs.
bool ImportWindow::giveBufferItsTarget() {
    if (m_destinationSchema.empty() || !m_destination) {
        m_services.reporter().showNotice("no destination dataset");
        return false;
    }
    EditScript& script = m_destination->editScript();
    script.setTableName(destinationTableName(destinationText()));
    script.setPrimaryKey(trim(m_primaryKey->text().toStdString()));
    script.insertPrimaryKey = m_insertPrimaryKey->isChecked();
    script.enableIdentityInsert = m_identityInsert->isChecked();
    m_destination->onScriptProgress = [this](int rows, int) {
        setProgress(tr("%1 records processed").arg(rows));
        // Paint events still run so the progress text updates during a long script, but user input
        // is held back, so clicks cannot start a second run meanwhile.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    return true;
}

// Runs after a preview or apply. It does nothing unless the edit script was executed and the
// reply, stripped of its standard header and trimmed, is non-empty. `fromDelta` chooses between
// the delta log files and the plain import log files.
void ImportWindow::statementsApplied(bool fromDelta) {
    if (!m_destination->editScript().executed())
        return;
    const std::string reply(trimView(textAfterStandardHeader(m_destination->replyText())));
    if (reply.empty())
        return;
    // With no task tracker, or no open task, the empty name itself is passed as the task file, and
    // taskFile is not asked.
    const std::string task = m_tasks ? m_tasks->openTask() : std::string();
    try {
        writeImportLogs(m_projectFolder, task.empty() ? task : m_tasks->taskFile(task), reply, nowLocal(),
                        fromDelta ? kDeltaImportLogFiles : kImportLogFiles);
    } catch (const Error& error) {
        // A failed log write is reported, but the reply page is still shown below.
        m_services.reporter().showError(error.what());
    }
    m_results->setHtml(QString::fromStdString(importReplyPage(reply)));
    m_mainTabs->setCurrentWidget(m_results);
}

// `update` chooses the edit script's own update preview. Otherwise the insert lines are built
// here, joined with CRLF, and previewed as one script.
void ImportWindow::previewBuffer(bool update) {
    if (!giveBufferItsTarget())
        return;
    QtApplyUpdates dialog(&m_mainWindow);
    try {
        if (update) {
            m_destination->previewUpdateScript(dialog);
        } else {
            std::vector<std::string> lines = m_destination->tableInsertScript();
            // Only on SQL Server with identity insert checked, the statement from
            // identityInsertStatement(..., true) goes before the first insert, so it runs ahead of
            // every row.
            if (m_identityInsert->isChecked() && dialect() == SqlDialect::SqlServer)
                lines.insert(lines.begin(),
                             identityInsertStatement(m_destination->editScript().bracketedTableName(), true));
            m_destination->previewScript(join(lines, "\r\n"), {}, true, dialog);
        }
    } catch (const Error& error) {
        // An error shows as a notice and returns before statementsApplied, so no log is written
        // and the results tab is left as it was.
        m_services.reporter().showNotice(error.what());
        return;
    }
    statementsApplied(false);
}

void ImportWindow::generateInsertSql() {
    previewBuffer(false);
}

void ImportWindow::generateUpdateSql() {
    previewBuffer(true);
}

// Applies only the edits recorded in the editor's change log. An empty log gives a notice before
// any dialog opens. The reply is logged to the delta files.
void ImportWindow::generateDeltaSql() {
    if (!giveBufferItsTarget())
        return;
    if (m_destination->editor().changeLog().empty()) {
        m_services.reporter().showNotice("no destination delta");
        return;
    }
    QtApplyUpdates dialog(&m_mainWindow);
    try {
        m_destination->applyChanges(dialog);
    } catch (const Error& error) {
        m_services.reporter().showNotice(error.what());
        return;
    }
    statementsApplied(true);
}

// Built from the same widgets as giveBufferItsTarget, but it does not need a loaded destination
// buffer, so file generation works without one.
EditTarget ImportWindow::insertIntoTarget() const {
    return destinationTarget(destinationTableName(destinationText()),
                             trim(m_primaryKey->text().toStdString()), m_insertPrimaryKey->isChecked(),
                             dialect());
}

void ImportWindow::insertIntoSaved(size_t statements, const std::string& file) {
    // The new file goes into the batch field, so batchProcess runs it next without the user typing
    // its name.
    m_batchFile->setText(QString::fromStdString(file));
    m_services.reporter().showInfo(insertIntoSavedMessage(statements, file));
}

// Only the TSV and XML source tabs can feed this. The output path is made from the project folder,
// the destination name and the current local time.
void ImportWindow::generateInsertIntoFile() {
    const int tab = m_sourceTabs->currentIndex();
    if (tab != TsvTab && tab != XmlTab) {
        m_services.reporter().showNotice("Please select the TSV or XML tabs");
        return;
    }
    const std::string path =
        insertIntoFileName(m_projectFolder, destinationName(destinationText()), nowLocal());
    const bool identityInsert = m_identityInsert->isChecked();
    InsertIntoFile written;
    // `written` is read only when withPleaseWait reports the work done. Otherwise the batch field
    // and notices are untouched.
    const bool done = withPleaseWait(tr("Writing \"insert into\" commands"), [&] {
        if (tab == XmlTab) {
            written = writeInsertIntoFromXml(trim(m_xmlFile->text().toStdString()), insertIntoTarget(),
                                             identityInsert, path, m_services.reporter());
            return;
        }
        written =
            writeInsertIntoFromTsv(tsvFileName(), tsvSourceOptionsOf(*m_controls, true), insertIntoTarget(),
                                   identityInsert, path, m_services.reporter(), progressLine());
    });
    if (done)
        insertIntoSaved(written.statements, written.file);
}

// Writes from the source table already opened in the window, so it needs m_sourceOpen rather than
// a source tab. Afterwards the new file is shown in the file browser.
void ImportWindow::generateInsertIntoFromDataset() {
    if (!m_sourceOpen) {
        m_services.reporter().showNotice("empty source dataset");
        return;
    }
    const std::string path =
        insertIntoFileName(m_projectFolder, destinationName(destinationText()), nowLocal());
    InsertIntoFile written;
    const bool done = withPleaseWait(tr("Writing \"insert into\" commands"), [&] {
        written = writeInsertIntoFromTable(m_source.table(), insertIntoTarget(),
                                           m_identityInsert->isChecked(), path, progressLine());
    });
    if (!done)
        return;
    m_batchFile->setText(QString::fromStdString(written.file));
    m_services.reporter().showInfo(tableInsertIntoSavedMessage(written.file));
    showInExplorer(written.file);
}

// Reads the file named in the batch field, joins its lines with CRLF, and previews it through
// buffer(). A read error stops before the dialog opens. Unlike previewBuffer, it neither sets the
// script's target nor logs the reply.
void ImportWindow::batchProcess() {
    const std::string file = trim(m_batchFile->text().toStdString());
    std::string script;
    try {
        script = join(readTextFileLines(file), "\r\n");
    } catch (const Error& error) {
        m_services.reporter().showError(error.what());
        return;
    }
    QtApplyUpdates dialog(&m_mainWindow);
    buffer()->previewScript(script, {}, true, dialog);
}

} // namespace tessix

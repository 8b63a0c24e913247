/*
 * Builds and runs the modal "Update database" dialog. The constructor lays out the target server,
 * database and tunnel, an optional note, the script in an SQL editor, and a status line with
 * Execute and Cancel. Execute passes the editor's lines and the parent client object to
 * executeUpdateScript and updates the status label as the run goes. Afterwards it closes the
 * dialog, keeps it open with a Close button and the final status, or enables Execute again after a
 * failure. QtApplyUpdates is the UpdateDialog hook that shows this dialog modally over its parent
 * widget.
 */
#include "ui/update/apply_updates_dialog.h"

#include "client/agent_table.h"
#include "ui/query/sql_editor.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tessix {

namespace {

// The value labels are read-only but selectable by mouse, so server and database names can be
// copied out.
QLabel* valueLabel(const std::string& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ApplyUpdatesDialog::ApplyUpdatesDialog(AgentTable& parentCds, const UpdateDialogContent& content,
                                       QWidget* parent)
    : QDialog(parent), m_parentCds(parentCds) {
    setObjectName("TFormApplyUpdates");
    setWindowTitle(tr("Update database"));
    auto* heading = new QLabel(tr("The following updates will be applied in the database."), this);
    auto* where = new QFormLayout;
    where->addRow(tr("Server:"), valueLabel(content.server, "lbServer", this));
    where->addRow(tr("Database:"), valueLabel(content.database, "lbDatabase", this));
    where->addRow(tr("Tunnel:"), valueLabel(content.tunnel, "lbTunnel", this));
    auto* note = new QLabel(QString::fromStdString(content.note), this);
    note->setObjectName("panelNote");
    note->setWordWrap(true);
    note->setFrameShape(QFrame::StyledPanel);
    note->setMargin(6);
    // The note panel only takes space when the content has a note.
    note->setVisible(!content.note.empty());
    m_editor = new SqlEditor("edSqlEditor", this);
    m_editor->setPageText(content.script);
    // Content that is not editable still shows the script, read-only, so Execute runs exactly the
    // script it was given.
    m_editor->setReadOnly(!content.editable);
    m_status = new QLabel(this);
    m_status->setObjectName("lbStatus");
    m_execute = new QPushButton(tr("Execute"), this);
    m_execute->setObjectName("bExecute");
    m_execute->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName("bCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_execute);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(where);
    layout->addWidget(note);
    layout->addWidget(m_editor, 1);
    layout->addLayout(buttons);
    resize(716, 537);
    // Centres on the parent's screen, otherwise on the primary screen; the dialog is not moved
    // when neither exists.
    if (const QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_execute, &QPushButton::clicked, this, &ApplyUpdatesDialog::execute);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString ApplyUpdatesDialog::statusText() const {
    return m_status->text();
}

void ApplyUpdatesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to Execute each time the dialog appears, after the base class has handled the
    // show.
    m_execute->setFocus();
}

void ApplyUpdatesDialog::execute() {
    // Execute is disabled during the run so a second click cannot start the script again; it is
    // enabled again only after a failure.
    m_execute->setEnabled(false);
    const UpdateScriptRun run = executeUpdateScript(
        m_parentCds, splitLines(m_editor->text().toStdString()), [this](const std::string& status) {
            m_status->setText(QString::fromStdString(status));
            // Events other than user input are processed here, so the status label repaints during
            // a long run without accepting clicks.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // After a failure the dialog stays open with the script as edited, so the user can correct it
    // and try again.
    if (!run.succeeded) {
        m_execute->setEnabled(true);
        return;
    }
    // When the run asks to close at once, the dialog is accepted and nothing else is shown.
    if (run.closeAtOnce) {
        accept();
        return;
    }
    // Otherwise the dialog stays open: Cancel becomes Close, the final status is shown, and the
    // run's message goes through the parent's reporter.
    m_cancel->setText(tr("Close"));
    m_status->setText(QString::fromStdString(run.finalStatus));
    m_parentCds.reporter().showInfo(run.message);
    m_cancel->setFocus();
}

// The dialog lives on the stack and exec blocks until it closes, so it is destroyed when showModal
// returns.
void QtApplyUpdates::showModal(AgentTable& ParentCds, const UpdateDialogContent& content) {
    ApplyUpdatesDialog dialog(ParentCds, content, m_parent);
    dialog.exec();
}

} // namespace tessix

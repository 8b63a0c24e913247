/*
 * Builds the "New Project" dialog around a ConnectionFrame bound to a ConnectionFrameModel that
 * starts with a suggested project name. OK first commits the frame's edits into the model, then
 * lets acceptNewProject decide the outcome: stay open, cancel or create. Only the Created outcome
 * records a project, which execute then returns.
 */
#include "ui/dialogs/new_project_dialog.h"

#include "ui/dialogs/connection_frame.h"
#include "workspace/dialogs/new_project_model.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace tessix {

NewProjectDialog::NewProjectDialog(ProjectList& projects, Reporter& reporter, LocalDatabases& localDatabases,
                                   std::function<YesNoCancel(const std::string&)> askYesNoCancel,
                                   QWidget* parent)
    : QDialog(parent), m_projects(projects), m_ask(std::move(askYesNoCancel)),
      m_model(projects, reporter, localDatabases) {
    setObjectName("TFormNewProject");
    setWindowTitle(tr("New Project"));
    // The suggested name comes from the existing list, before the frame is built over the model.
    m_model.fields.projectName = initialNewProjectName(projects);
    m_frame = new ConnectionFrame(m_model, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addStretch(1);
    layout->addWidget(buttons);
    resize(560, 300);
    connect(buttons, &QDialogButtonBox::accepted, this, &NewProjectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NewProjectDialog::reject);
}

NewProjectDialog::~NewProjectDialog() = default;

Project* NewProjectDialog::execute() {
    // The result of exec is ignored; m_created is set only by the Created outcome, so a reject or
    // Cancel yields null.
    exec();
    return m_created;
}

void NewProjectDialog::accept() {
    // Moves what is typed in the frame into the model, so the checks below see the current values.
    m_frame->commitEdits();
    const NewProjectResult result = acceptNewProject(m_model, m_projects, m_ask);
    switch (result.outcome) {
    // The model may have changed fields or reported a problem, so the frame reloads and the dialog
    // stays open.
    case NewProjectOutcome::StayOpen:
        m_frame->reload();
        return;
    case NewProjectOutcome::Canceled:
        reject();
        return;
    case NewProjectOutcome::Created:
        m_created = result.project;
        QDialog::accept();
        return;
    }
}

} // namespace tessix

/*
 * Builds a debug page of plain named controls in an Application group and a Project group, beside
 * a column of tool buttons, one for each action passed in. Each form row is labelled with the same
 * text as its control's object name. The page only creates and lays out the controls; nothing here
 * fills or reads them.
 */
#include "ui/shell/debug_page.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Creates a control of any widget type with its object name already set, so a form row can add it
// in one expression.
template <class Control> Control* named(const char* objectName, QWidget* parent) {
    auto* control = new Control(parent);
    control->setObjectName(objectName);
    return control;
}

} // namespace

DebugPage::DebugPage(const QList<QAction*>& commands, QWidget* parent) : QWidget(parent) {
    setObjectName("ts_Debug");
    auto* application = new QGroupBox(tr("Application"), this);
    auto* applicationForm = new QFormLayout(application);
    applicationForm->addRow("edLastSelectedProject", named<QLineEdit>("edLastSelectedProject", application));
    auto* splitter = named<QDoubleSpinBox>("edSplitterHeight", application);
    // The wide range with no decimals lets any whole value, negatives included, be held without
    // clamping.
    splitter->setRange(-1e9, 1e9);
    splitter->setDecimals(0);
    applicationForm->addRow("edSplitterHeight", splitter);
    applicationForm->addRow("edWorkStationId", named<QLineEdit>("edWorkStationId", application));
    applicationForm->addRow("edTunnels", named<QListWidget>("edTunnels", application));

    auto* project = new QGroupBox(tr("Project"), this);
    auto* projectForm = new QFormLayout(project);
    projectForm->addRow("edBackupRelativePath", named<QLineEdit>("edBackupRelativePath", project));
    projectForm->addRow("edLastSQL", named<QPlainTextEdit>("edLastSQL", project));
    projectForm->addRow("edNewBackupTables", named<QPlainTextEdit>("edNewBackupTables", project));
    projectForm->addRow("edSimilarProjects", named<QListWidget>("edSimilarProjects", project));
    projectForm->addRow("edDatabases", named<QPlainTextEdit>("edDatabases", project));
    auto* currentEditorFileName = named<QLineEdit>("edCurrentEditorFileName", project);
    // The file name can only be shown here, not typed.
    currentEditorFileName->setReadOnly(true);
    projectForm->addRow("edCurrentEditorFileName", currentEditorFileName);

    auto* buttons = new QVBoxLayout;
    for (QAction* command : commands) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(command);
        // Each button takes its action's object name, so button and action are found under the
        // same name.
        button->setObjectName(command->objectName());
        buttons->addWidget(button);
    }
    // The stretch keeps the buttons packed at the top of their column.
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    // The two groups share the spare width equally; the button column takes only what it needs.
    layout->addWidget(application, 1);
    layout->addWidget(project, 1);
    layout->addLayout(buttons);
}

} // namespace tessix

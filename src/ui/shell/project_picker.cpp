/*
 * Supplies a dialog service whose project-manager entry opens a project. With an empty list it
 * opens the demo project; otherwise the user picks a project by name from a list dialog.
 */
#include "ui/shell/project_picker.h"

#include "demo/demo_project.h"
#include "project/project_list.h"
#include "ui/shell/main_window.h"

#include <QInputDialog>

namespace tessix {

namespace {

void pickProject(MainWindow& window) {
    ProjectList& projects = window.projects();
    if (projects.size() == 0) {
        window.openDemoProject();
        return;
    }
    QStringList names;
    for (int i = 0; i < projects.size(); ++i)
        names << QString::fromStdString(projects.at(i).projectName);
    // A negative index means there is no current project, so the first entry is preselected.
    const int current = std::max(projects.currentProjectIndex, 0);
    bool chosen = false;
    const QString name = QInputDialog::getItem(&window, QObject::tr("Open project"), QObject::tr("Project:"),
                                               names, current, false, &chosen);
    // chosen stays false when the dialog is cancelled, so nothing is opened.
    if (chosen)
        window.openProjectReporting(projects.findProject(name.toStdString()));
}

} // namespace

DialogService projectPickerDialogs(MainWindow& window) {
    DialogService service;
    // The lambda keeps a reference to the window, so the window must outlive the returned service.
    service.projectManager = [&window] { pickProject(window); };
    return service;
}

} // namespace tessix
